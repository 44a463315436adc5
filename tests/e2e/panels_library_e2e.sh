#!/usr/bin/env bash
# A scripted user works in the library browser against the loopback content
# server: a new folder in "Snapshots", the four moves, cut, copy and paste
# (a copy into the snapshots leaves a JPEG and an upload), a master document
# loaded, saved, added and deleted through the main panel's handlers, and the
# paste's result codes one session each, read from the server's journal.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
control() { curl -s -X POST "${url}_test/$1" -d "${2:-{\}}" >/dev/null; }
# The journal's requests of one operation: the named fields, one request a line.
fields() {
    curl -s "${url}_test/requests?operation=$1" | /usr/bin/python3 -c '
import json, sys
names = sys.argv[1:]
for r in json.load(sys.stdin):
    print(" ".join(n + "=" + v for n, v in r["fields"] if n in names))' "${@:2}"
}
# The items whose existence was asked after the paste: the refreshes it made.
refreshed_after_paste() {
    curl -s "${url}_test/requests" | /usr/bin/python3 -c '
import json, sys
rows = json.load(sys.stdin)
paste = [r["seq"] for r in rows if r["operation"] == "ProcessCopyAndPasteCommand"]
print(" ".join(v for r in rows if paste and r["seq"] > paste[-1] and r["operation"] == "CheckIfItemExist"
               for n, v in r["fields"] if n == "itemPath"))'
}
session_value() { sed -n "s/^  $1 = \"\(.*\)\"$/\1/p" "$dir/out" | tail -1; }

login() {
    cat <<HSIM
open-panel 0x149700
dialog 278 type 0x149718 "$url" ; ok
dialog 276 press 0x14991C ; ok
choose-menu 0x149711
dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "$url" ; ok
choose-menu 0x149706
open-panel 0x149792
HSIM
}
run() { # name, script on standard input
    cat > "$dir/$1.hsim"
    "$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data-$1" "$dir/$1.hsim" \
        > "$dir/out" 2>&1 || fail "hostsim failed ($1)"
}

# ---- one session: folder, moves, cut and copy with paste, a master document
cp "$repo/server/fixtures/files/masters/Master A.indd" "$dir/layout.indd"
{ login
  cat <<HSIM
echo "== new folder =="
select-row 0x149795 Snapshots
dialog 277 type 0x149718 Spring ; type 0x149921 "Spring shots" ; ok
press 0x14979A
expand-row 0x149795 Snapshots
widget 0x149795
echo "== moves =="
select-row 0x149795 "Master documents/Master without file"
press 0x1498F6
echo "-- up"
widget 0x149795
press 0x1498F7
echo "-- down"
widget 0x149795
press 0x1498F4
echo "-- first"
widget 0x149795
press 0x1498F5
echo "-- last"
widget 0x149795
echo "== copy into the snapshots =="
open-document "$dir/layout.indd"
select-row 0x149795 "Master documents/Master A (A4)"
press 0x14979F
select-row 0x149795 Snapshots
dialog 277 type 0x149718 cover ; ok
press 0x1497A0
session
echo "== cut into Spring shots =="
select-row 0x149795 "Master documents/Master without file"
press 0x14979E
select-row 0x149795 "Snapshots/Spring shots"
press 0x1497A0
expand-row 0x149795 "Snapshots/Spring shots"
widget 0x149795
session
echo "== master document =="
select-row 0x149795 "Master documents/Master A (A4)"
press 0x149796
documents
press 0x149797
select-row 0x149795 "Master documents"
dialog 277 type 0x149718 Autumn ; ok
press 0x149798
widget 0x149795
select-row 0x149795 "Master documents/Master A (A4)"
answer 1
press 0x14979B
echo "== after the deletion =="
widget 0x149795
answer 1
choose-menu 0x149707
echo "== logged off =="
widget 0x149795
alerts
files
HSIM
} | run library

# New folder: the selected folder's kind, the name and display name as typed.
[ "$(fields AddLibraryFolder parentFolderItemId newItemName newDisplayName templateName)" = \
  "parentFolderItemId=$(id 104) newItemName=Spring newDisplayName=Spring shots templateName=Snapshots folder" ] ||
    fail "AddLibraryFolder: $(fields AddLibraryFolder parentFolderItemId newItemName newDisplayName templateName)"
section "new folder" | grep -q "^  -     Spring shots" || fail "the new folder is not shown"
# The four moves, each followed by its siblings in their new order.
[ "$(fields MoveItem movetype | tr '\n' ' ')" = "movetype=1 movetype=2 movetype=3 movetype=4 " ] ||
    fail "move types: $(fields MoveItem movetype)"
order() {
    awk -v m="-- $1" '$0 == m {on = 1; next} on && /^(--|==) / {exit} on' "$dir/out" |
        grep -o "Master without file\|Master A (A4)" | tr '\n' '|'
}
[ "$(order up)" = "Master without file|Master A (A4)|" ] || fail "after up: $(order up)"
[ "$(order down)" = "Master A (A4)|Master without file|" ] || fail "after down: $(order down)"
[ "$(order first)" = "Master without file|Master A (A4)|" ] || fail "after first: $(order first)"
[ "$(order last)" = "Master A (A4)|Master without file|" ] || fail "after last: $(order last)"
# Paste: source, target and command in wire order; the copy into the
# snapshots (code 38 by the server's rule) made a JPEG and uploaded it.
pastes=$(fields ProcessCopyAndPasteCommand sourceId targetId copyPasteCommand)
[ "$(printf '%s\n' "$pastes" | sed -n 1p)" = \
  "sourceId=$(id 102) targetId=$(id 104) copyPasteCommand=copy" ] || fail "copy paste: $pastes"
printf '%s\n' "$pastes" | sed -n 2p | grep -q "^sourceId=$(id 103) targetId={.*} copyPasteCommand=cut$" ||
    fail "cut paste: $pastes"
jpeg=$(find "$dir/data-library" -path "*Snapshots/cover.jpg" | head -1)
if [ -z "$jpeg" ] || ! djpeg "$jpeg" > /dev/null; then fail "no JPEG snapshot in Snapshots"; fi
[ "$(fields AddMediaDocumentByteArray fileName parentFolderItemId | head -1)" = \
  "fileName=cover.jpg parentFolderItemId=$(id 104)" ] || fail "snapshot upload: $(fields AddMediaDocumentByteArray fileName parentFolderItemId)"
section "copy into the snapshots" | grep -q '^  cpCommand = ""' || fail "clipboard kept after the copy"
# The cut moved the master document into the new folder, shown there.
section "cut into Spring shots" | grep -q "^  -       Master without file" || fail "the cut item is not in its new folder"
section "cut into Spring shots" | grep -q '^  cpItemID = ""' || fail "clipboard kept after the cut"
# The master document through the main panel's handlers.
[ "$(fields DownloadMaster masterItemID)" = "masterItemID=$(id 102)" ] || fail "no master download"
[ "$(fields SaveMediaDocumentByteArray mediaItemId)" = "mediaItemId=$(id 102)" ] || fail "master not saved"
fields AddMediaDocumentByteArray fileName parentFolderItemId | grep -q "fileName=AutumnindTMP2.indd parentFolderItemId=$(id 101)" ||
    fail "master not added"
[ "$(fields DeleteItem itemID)" = "itemID=$(id 102)" ] || fail "master not deleted"
after=$(sed -n '/== after the deletion ==/,/== logged off ==/p' "$dir/out")
grep -q "AutumnindTMP2" <<<"$after" || fail "the added master is not shown"
grep -q "Master A (A4)" <<<"$after" && fail "the deleted master is still shown"
# Logged off, the library's tree is empty.
[ "$(sed -n '/== logged off ==/,/^alerts:/p' "$dir/out" | grep -c "\[icon")" = 0 ] ||
    fail "the library still shows rows after the log-off"
# One alert each: log-in, folder, snapshot, cut (code 2), master saved and
# added, the deletion's question, the log-off's.
alerts=$(sed -n '/^alerts:/,/^files/p' "$dir/out" | grep -o "^  [a-z]* 0x149700k[A-Za-z0-9]*" | tr -s ' ' | tr '\n' '|')
[ "$alerts" = " information 0x149700kMTMenuEvents4StringKey| information 0x149700kMTButtonEvents3StringKey| information 0x149700kLBButtonEvents39StringKey| information 0x149700kLBButtonEvents11StringKey| information 0x149700kMTID1StringKey| information 0x149700kMTID1StringKey| modal 0x149700kLogOffStringKey|" ] ||
    fail "alerts: $alerts"
grep -q '^  modal Delete "Master A (A4)" from the server?' "$dir/out" || fail "no deletion question"
echo "library session: ok"

# ---- the paste's result codes, one session each, through a reply rule
#                 code  alert                                            refreshed  clipboard
cases=$(cat <<'CASES'
0    warning/0x149700kLBButtonEvents38StringKey       both       kept
1    information/0x149700kLBButtonEvents10StringKey   both       emptied
35   warning/0x149700kLBButtonEvents38StringKey       none       emptied
37   warning/0x149700kLBButtonEvents38StringKey       none       emptied
36   warning/0x149700kOpenMasterFirstStringKey        both       emptied
41   -                                                both       emptied
-1   -                                                both       emptied
CASES
)
while read -r code alert refresh clip; do
    control reset
    control fail "{\"kind\":\"result\",\"operation\":\"ProcessCopyAndPasteCommand\",\"result\":$code}"
    { login
      cat <<'HSIM'
select-row 0x149795 "Master documents/Master A (A4)"
press 0x14979F
select-row 0x149795 "Soft texts"
press 0x1497A0
echo "== after the paste =="
alerts
session
HSIM
    } | run "code$code"
    shown=$(sed -n '/== after the paste ==/,/^session/p' "$dir/out" | grep -o "\(warning\|information\|error\) 0x149700k[A-Za-z0-9]*" |
        grep -v kMTMenuEvents4 || true)
    [ "$shown" = "$([ "$alert" = - ] || echo "${alert/\// }")" ] || fail "code $code: alert '$shown'"
    want=""
    [ "$refresh" = both ] && want="$(id 101) $(id 105)"
    [ "$(refreshed_after_paste)" = "$want" ] || fail "code $code: refreshed '$(refreshed_after_paste)'"
    if [ "$clip" = kept ]; then
        [ "$(session_value cpCommand) $(session_value cpItemID)" = "copy $(id 102)" ] || fail "code $code: clipboard"
    else
        [ "$(session_value cpCommand)$(session_value cpItemID)" = "" ] || fail "code $code: clipboard kept"
    fi
done <<<"$cases"
echo "paste codes: ok"

# ---- code 36 with a document: every page item in one JPEG, uploaded
control reset
control fail '{"kind":"result","operation":"ProcessCopyAndPasteCommand","result":36}'
{ login
  cat <<HSIM
open-document "$dir/layout.indd"
select-row 0x149795 "Master documents/Master A (A4)"
press 0x14979F
select-row 0x149795 Snapshots
dialog 277 type 0x149718 everything ; ok
press 0x1497A0
alerts
HSIM
} | run code36doc
jpeg=$(find "$dir/data-code36doc" -path "*Snapshots/everything.jpg" | head -1)
if [ -z "$jpeg" ] || ! djpeg "$jpeg" > /dev/null; then fail "code 36: no JPEG"; fi
[ "$(fields AddMediaDocumentByteArray fileName)" = "fileName=everything.jpg" ] || fail "code 36: no upload"
[ "$(fields SetDataFieldValue itemID fieldname value | cut -d' ' -f1-3)" = "itemID=$(id 102) fieldname=Preview Reference" ] ||
    fail "code 36: preview not linked"
grep -q "information 0x149700kLBButtonEvents39StringKey" "$dir/out" || fail "code 36: no alert"
echo "library browser end to end: ok"
