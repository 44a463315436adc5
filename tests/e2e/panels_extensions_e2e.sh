#!/usr/bin/env bash
# The extensions browser as a scripted user sees it, against the loopback
# content server: a task sent with the five panels' selections in order and
# its reply shown as it came; a content merge loaded and saved, and a save
# refused on the item the frame is linked to; the variables "PTR:", "SCR:"
# and "MRG:" with the item's ID; new items and folders; paste codes 0 to 3
# and -1 with their alerts and clipboard; an empty clipboard that sends
# nothing; moves; a delete cancelled and one confirmed. The server's journal
# tells what went over the wire.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
# The given fields of every request of the operation, one request a line.
fields() {
    curl -s "${url}_test/requests?operation=$1" | /usr/bin/python3 -c '
import json, sys
names = sys.argv[1:]
for r in json.load(sys.stdin):
    print("|".join(v for n, v in r["fields"] if n in names))' "${@:2}"
}
item() { curl -s "${url}_test/items/$(id "$1" | sed -e 's/{/%7B/' -e 's/}/%7D/')"; }
rule() { curl -s -d "$1" "${url}_test/fail" >/dev/null; }

write_settings
paste=ProcessCopyAndPasteCommandExtensionBrowser
# Pastes of these sources answer the codes the store never gives.
rule '{"kind":"result","operation":"'$paste'","result":0,"fields":{"sourceId":"'"$(id 482)"'"}}'
rule '{"kind":"result","operation":"'$paste'","result":-1,"fields":{"sourceId":"'"$(id 484)"'"}}'

cat > "$dir/extensions.hsim" <<HSIM
open-panel 0x149700
open-panel 0x1497FA
open-panel 0x149777
open-panel 0x1497BD
dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "${url%/}" ; ok
choose-menu 0x149706
echo "== logged in =="
widget 0x1497BD
press 0x14977D
select-row 0x149779 "Summer Catalogue 2027/Catalogue Book"
press 0x14977F
select-row 0x1497FC Chair
select-row 0x1497BF "Export task"
press 0x1497C0
echo "== task =="
alerts
new-document
select-row 0x1497BF "Letters/Greeting"
press 0x1497C0
select-row 0x1497BF "Letters/Closing"
press 0x1497C0
echo "== loaded =="
documents
select-items CorvantisID=$(id 481)
edit-text "Dear reader, see you in autumn."
select-row 0x1497BF "Letters/Greeting"
answer 1
press 0x1497C1
select-items CorvantisID=$(id 482)
press 0x1497C1
echo "== saved =="
alerts
select-text CorvantisID=$(id 481) 0
select-row 0x1497BF "Price pattern"
press 0x149822
select-row 0x1497BF "Fix overflow"
press 0x149822
select-row 0x1497BF "Letters/Greeting"
press 0x149822
echo "== variables =="
documents
select-row 0x1497BF Letters
dialog 277 type 0x149718 "Autumn merge" ; type 0x149921 "Autumn" ; ok
press 0x149818
dialog 277 type 0x149718 "Autumn folder" ; ok
press 0x149819
echo "== added =="
widget 0x1497BF
alerts
select-row 0x1497BF "Letters/Greeting"
press 0x14981C
select-row 0x1497BF "Letters/Archive"
press 0x14981D
echo "== pasted copy =="
session
press 0x14981D
echo "== empty clipboard =="
alerts
select-row 0x1497BF "Letters/Closing"
press 0x14981B
select-row 0x1497BF "Letters/Archive"
press 0x14981D
echo "== refused paste =="
session
select-row 0x1497BF "Letters/Greeting"
press 0x14981B
select-row 0x1497BF "Letters/Archive"
press 0x14981D
select-row 0x1497BF "Letters/Autumn folder"
press 0x14981B
select-row 0x1497BF "Letters/Archive"
press 0x14981D
select-row 0x1497BF "Letters/Archive/Old greeting"
press 0x14981C
select-row 0x1497BF "Letters"
press 0x14981D
echo "== pasted =="
widget 0x1497BF
session
alerts
select-row 0x1497BF "Letters/Autumn"
press 0x14981E
press 0x149821
echo "== moved =="
widget 0x1497BF
answer 2
press 0x14981A
echo "== delete cancelled =="
widget 0x1497BF
answer 1
press 0x14981A
echo "== deleted =="
widget 0x1497BF
alerts
HSIM
curl -s -X POST "${url}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/extensions.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

# The tree from the extensions root.
section "logged in" | grep -q -- "- > Letters" || fail "no extensions tree after log-in"
fields GetLibrariesSettingsItemId callerType | grep -x 3 >/dev/null || fail "extensions root caller type"
# The task: the five panels' selections in the request's order, the reply as it came.
want="$(id 404)|$(id 011)|$(id 201)|||$(id 011)"
[ "$(fields ExecuteTask itemID projectPanelItem contentBrowserItem libraryBrowserItem \
    imageViewerItem workBoxItem)" = "$want" ] || fail "task fields: $(fields ExecuteTask \
    itemID projectPanelItem contentBrowserItem libraryBrowserItem imageViewerItem workBoxItem)"
section "task" | grep -qx "  information Export task done" || fail "task reply not shown"
# Load: the content merges' texts in frames linked to them.
s=$(section "loaded")
grep -q "CorvantisID=$(id 481) text \"Dear reader, welcome" <<<"$s" || fail "Greeting not loaded"
grep -q "CorvantisID=$(id 482) text \"Prices valid" <<<"$s" || fail "Closing not loaded"
# Save: Greeting's frame text went to Greeting; Closing (locked) was refused
# on its own item although the tree's selection could be written.
[ "$(fields SetDataFieldValue itemID fieldname)" = "$(id 481)|Content" ] ||
    fail "saved: $(fields SetDataFieldValue itemID fieldname)"
item 481 | grep -q "see you in autumn" || fail "Greeting's text not on the server"
section "saved" | grep -q "warning 0x149700kItemCantBeEdited" || fail "locked item not refused"
fields CheckIfItemCanBeEdited itemID | grep -x "$(id 482)" >/dev/null ||
    fail "the linked item's editability not checked"
# The variables, named by the item's ID with its braces, at the insertion point.
s=$(section "variables")
grep -q "variable \"PTR:$(id 401)\" text \"PTR\"" <<<"$s" || fail "PTR variable"
grep -q "variable \"SCR:$(id 403)\" text \"SCR\"" <<<"$s" || fail "SCR variable"
grep -q "variable \"MRG:$(id 481)\" text \"MRG\"" <<<"$s" || fail "MRG variable"
grep -q "text \"\[var PTR:$(id 401)\]\[var SCR:$(id 403)\]\[var MRG:$(id 481)\]Dear" <<<"$s" ||
    fail "variables not at the insertion point"
# New item and folder in Letters; the folder takes the parent's template name.
[ "$(fields AddContentMergeItem parentID itemName itemDisplayName)" = \
    "$(id 480)|Autumn merge|Autumn" ] || fail "AddContentMergeItem"
[ "$(fields AddLibraryFolder parentFolderItemId newItemName templateName)" = \
    "$(id 480)|Autumn folder|Content merge folder" ] || fail "AddLibraryFolder"
s=$(section "added")
grep -q "     Autumn \[" <<<"$s" && grep -q "Autumn folder" <<<"$s" || fail "new rows not shown"
grep -q "information 0x149700kCBButtonEvents1StringKey" <<<"$s" || fail "item created alert"
grep -q "information 0x149700kMTButtonEvents3StringKey" <<<"$s" || fail "folder created alert"
# Pastes, in order: copy (1), the same again with an empty clipboard (nothing
# sent), Closing refused (0), Greeting cut (2), a folder cut (3), Old greeting (-1).
pastes=$(fields $paste sourceId targetId copyPasteCommand)
want="$(id 481)|$(id 483)|copy
$(id 482)|$(id 483)|cut
$(id 481)|$(id 483)|cut"
[ "$(head -3 <<<"$pastes")" = "$want" ] || fail "pastes: $pastes"
[ "$(wc -l <<<"$pastes")" = 5 ] || fail "pastes sent: $pastes"
section "pasted copy" | grep -qx '  cpItemID = ""' || fail "clipboard kept after a paste"
section "empty clipboard" | grep -q "warning 0x149700kLBButtonEvents38StringKey" ||
    fail "no warning for an empty clipboard"
section "refused paste" | grep -qx "  cpItemID = \"$(id 482)\"" || fail "clipboard lost on code 0"
section "refused paste" | grep -qx '  cpCommand = "cut"' || fail "command lost on code 0"
s=$(section "pasted")
grep -qx '  cpCommand = ""' <<<"$s" || fail "clipboard kept after code -1"
# The alerts of the whole session, listed at its end.
all=$(section "deleted")
[ "$(grep -c "information 0x149700kLBButtonEvents8StringKey" <<<"$all")" = 1 ] || fail "code 1 alert"
[ "$(grep -c "information 0x149700kLBButtonEvents9StringKey" <<<"$all")" = 1 ] || fail "code 2 alert"
# One for the empty clipboard, one for code 0; codes 3 and -1 show none.
[ "$(grep -c "warning 0x149700kLBButtonEvents38StringKey" <<<"$all")" = 2 ] || fail "code 0 alerts"
item 483 | /usr/bin/python3 -c 'import json,sys; sys.exit(sys.argv[1] not in json.load(sys.stdin)["children"])' \
    "$(id 481)" || fail "Greeting not moved into Archive"
# Moves: first, then one down; the journal has the move types, the tree the order.
autumn=$(curl -s "${url}_test/requests?operation=MoveItem" |
    /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["fields"][1][1])')
[ "$(fields MoveItem itemID movetype | tr '\n' ' ')" = "$autumn|3 $autumn|2 " ] ||
    fail "moves: $(fields MoveItem itemID movetype)"
section "moved" | grep -A1 -- "v Letters" | grep -q "Closing" || fail "Autumn not first"
section "moved" | grep -A2 -- "v Letters" | grep -q "Autumn" || fail "Autumn not second"
# Delete: the cancel sends nothing; the confirmed one removes the row.
[ "$(fields DeleteItem itemID)" = "$autumn" ] || fail "deletes: $(fields DeleteItem itemID)"
section "delete cancelled" | grep -q "     Autumn \[" || fail "row gone after cancel"
section "deleted" | grep -q "     Autumn \[" && fail "row left after delete"
echo "extensions browser: task, content merge, variables, pastes, moves and deletes as expected"
