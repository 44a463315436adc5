#!/usr/bin/env bash
# A scripted user drags on the main panel's tree and the layout against the
# loopback content server: Page 2 onto its pages folder (the server's drop
# rule moves it), Page 2 onto Page 1 answered with code 0 (refused), a
# library master snippet placed unlinked at a point of a new page, and that
# page item dragged from the layout onto Page 1 (added), onto the snippet
# whose "write" the server refuses (nothing added) and onto the document
# (refused).
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
count() {
    curl -s "${LAYONET_HTTP_URL}_test/requests?operation=$1" |
        /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'
}
rule() { curl -s -d "$1" "${LAYONET_HTTP_URL}_test/fail" >/dev/null; }

# Only the drop onto Page 1 is answered 0; only the snippet lacks "write".
rule "{\"kind\":\"result\",\"operation\":\"ProcessDragAndDropCommand\",\"result\":0,\"fields\":{\"targetId\":\"$(id 015)\"}}"
rule "{\"kind\":\"result\",\"operation\":\"CheckRequestedPrivelege\",\"result\":false,\"fields\":{\"itemID\":\"$(id 021)\"}}"

pages="Catalogue Book/Documents/Catalogue (EN)/Pages"
cat > "$dir/drag.hsim" <<HSIM
open-panel 0x149700
dialog 278 type 0x149718 "$LAYONET_HTTP_URL" ; ok
dialog 276 press 0x14991C ; ok
choose-menu 0x149711
dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "$LAYONET_HTTP_URL" ; ok
choose-menu 0x149706
open-panel 0x149777
press 0x14977D
select-row 0x149779 "Summer Catalogue 2027/Catalogue Book"
press 0x14977F
press 0x149708
echo "== page 2 onto its folder =="
drag 0x149709 "row=$pages/Page 2"
drop 0x149709 "row=$pages"
session
echo "== page 2 onto page 1 =="
drag 0x149709 "row=$pages/Page 2"
drop 0x149709 "row=$pages/Page 1"
session
echo "== a master snippet placed =="
new-document
open-panel 0x149792
drag 0x149795 "row=Master snippets/Price tag master"
drop 0x1D001 x=100 y=650
documents bounds
echo "== the page item onto page 1 =="
select-items Name=Price
drag 0x1D001
drop 0x149709 "row=$pages/Page 1"
echo "== the page item onto the snippet =="
drag 0x1D001
drop 0x149709 "row=Snippets/Price tag"
echo "== the page item onto the document =="
drag 0x1D001
drop 0x149709 "row=Catalogue Book/Documents/Catalogue (EN)"
alerts
session
HSIM
curl -s -X POST "${LAYONET_HTTP_URL}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/drag.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

part() { sed -n "/== $1 ==/,/== $2 ==/p" "$dir/out"; }
moved=$(part "page 2 onto its folder" "page 2 onto page 1")
grep -q "drop 0x149709: done" <<<"$moved" || fail "the move was not done"
grep -q 'dragItemId = ""' <<<"$moved" || fail "dragItemId kept after the move"
refused=$(part "page 2 onto page 1" "a master snippet placed")
grep -q 'dragItemId = ""' <<<"$refused" || fail "dragItemId kept after code 0"
[ "$(count ProcessDragAndDropCommand)" = 2 ] || fail "drops sent: $(count ProcessDragAndDropCommand)"

placed=$(part "a master snippet placed" "the page item onto page 1")
grep -q 'text frame at 100,650 .*Name=Price text "49.95"' <<<"$placed" ||
    fail "the master snippet is not at the drop point"
grep -q "CorvantisID" <<<"$placed" && fail "the placed copy is still linked"

# The page item joins Page 1 only: items made under it, none under the
# refused snippet, nothing for the document.
curl -s "${LAYONET_HTTP_URL}_test/requests?operation=AddItem" |
    /usr/bin/python3 -c 'import json,sys
parents = {v for r in json.load(sys.stdin) for n, v in r["fields"] if n in ("parentId", "parentID", "parent")}
print("\n".join(sorted(parents)))' > "$dir/parents"
grep -qF "$(id 015)" "$dir/parents" || fail "nothing added to Page 1: $(cat "$dir/parents")"
grep -qF "$(id 021)" "$dir/parents" && fail "the refused snippet got items"
alerts=$(sed -n '/^alerts:/,/^session values:/p' "$dir/out")
for a in "information 0x149700kMTDropHandler4StringKey" "warning 0x149700kMTDropHandler1StringKey" \
    "information 0x149700kItemsSavedRemindMasterStringKey" "error 0x149700kNoPermissionStringKey"; do
    grep -q "$a" <<<"$alerts" || fail "no alert $a"
done
[ "$(grep -c "warning 0x149700kMTDropHandler1StringKey" <<<"$alerts")" = 2 ] ||
    fail "code 0 and the document row should each warn once"
echo "tree drops: move, refusal, master snippet placed unlinked, page items added where allowed"
