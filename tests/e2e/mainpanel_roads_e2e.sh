#!/usr/bin/env bash
# The main panel's roads around the main job, against the loopback content
# server, in two hostsim sessions on one data folder:
# - InDesign: a document whose job keeps it open after the run is renamed
#   after its tree node; while it is open, loading the book is refused with
#   "0x149700kCloseAllDocsStringKey" and nothing is asked to be published;
#   closed again, the book is published.
# - InCopy: the produced document opened, "Page 1" loaded locked at 40 per
#   cent; checked out, loaded again unlocked at 100; the page saved after the
#   confirmation and the selected title with its content; checked in, locked
#   again, and the title refused; bert's "Page 2" refused its check-out and
#   its save.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
item() { printf '{A1B2C3D4-0000-4000-8000-%012X}' "$1"; }
# The server's journal since a mark, one line "operation itemID" a request.
journal() {
    curl -s "${url}_test/requests?since=${1:-0}" | /usr/bin/python3 -c '
import json, sys
for r in json.load(sys.stdin):
    f = dict(r["fields"])
    print(r["operation"], f.get("itemID", f.get("itemId", "")))'
}
mark() { curl -s "${url}_test/requests" | /usr/bin/python3 -c 'import json,sys; r=json.load(sys.stdin); print(r[-1]["seq"] if r else 0)'; }

# A document item whose job keeps its document open after the run.
kept=$(item 0x2100)
sed -e 's|RequestSender="0"|RequestSender="1"|' -e 's|Name="Catalogue"|Name="Kept"|' \
    -e "s|$(item 0x13)|$kept|" -e "s|$(item 0x15)|$(item 0x2102)|" \
    "$(dirname "$starter")/fixtures/files/jobs/catalogue-document.xml" |
    curl -s -X PUT --data-binary @- "${url}_test/files/jobs/kept-open.xml" >/dev/null
curl -s -X POST -H 'Content-Type: application/json' --data-binary @- "${url}_test/items" >/dev/null <<JSON
[{"id": "$kept", "parent": "$(item 0x12)", "master": "P_Document", "name": "Kept",
  "displayName": "Kept open (EN)", "files": {"publish": "jobs/kept-open.xml"},
  "fields": {"Reference": "$(item 0x102)"}, "privilege": 63},
 {"id": "$(item 0x2101)", "parent": "$kept", "master": "Pages folder", "name": "Pages", "privilege": 63},
 {"id": "$(item 0x2102)", "parent": "$(item 0x2101)", "master": "P_Page", "name": "Page 1", "privilege": 63}]
JSON

# Both editions' settings (InCopy keeps its own folder) name one cache.
for settings in Layonet Scrivonet; do
    mkdir -p "$dir/data/$settings"
    printf 'ProjectFolder=%s\nWebHosts=%s' "$dir/data/cache" "${url%/}" > "$dir/data/$settings/config.ini"
done
opening='dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "'${url%/}'" ; ok
choose-menu 0x149706
open-panel 0x149700
open-panel 0x149777
press 0x14977D
select-row 0x149779 "Summer Catalogue 2027/Catalogue Book"
press 0x14977F
press 0x149708'
book="Catalogue Book"
page1="Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"
page2="Catalogue Book/Documents/Catalogue (EN)/Pages/Page 2"
title="CorvantisID=$(item 0x17)"

# InDesign: renaming, the open-document guard, then the book. The run names
# the document "Kept_{GUID}.indd"; renaming replaces the text before its
# first "-" with the node's display name.
renamed="Kept open (EN)-0000-4000-8000-000000002100}.indd"
cat > "$dir/indesign.hsim" <<SCRIPT
$opening
select-row 0x149709 "Catalogue Book/Documents/Kept open (EN)"
press 0x149702
echo "== kept open =="
documents
echo "== the book, refused =="
select-row 0x149709 "$book"
press 0x149702
alerts
echo "== the book, published =="
close-document "$renamed"
press 0x149702
documents
SCRIPT
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/indesign.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed (indesign)"
sed -n '/== kept open ==/,/== the book, refused ==/p' "$dir/out" | grep -qF "document \"$renamed\" CorvantisID=$kept" ||
    fail "the document kept open was not renamed after its node"
sed -n '/== the book, refused ==/,/== the book, published ==/p' "$dir/out" |
    grep -q 'error 0x149700kCloseAllDocsStringKey' || fail "the open document did not stop the load"
published=$(journal | awk '$1 == "BuildPublishXml" {print $2}' | tr '\n' ' ')
[ "$published" = "$kept $(item 0x11) " ] || fail "published: $published (the kept document, then the book once)"
produced=$(find "$dir/data/cache" -name 'Catalogue_*.indd' | head -1)
[ -n "$produced" ] || fail "the book's document was not written"

# InCopy: locks, the check-out road, bert's page.
cat > "$dir/incopy.hsim" <<SCRIPT
$opening
open-document "cache/${produced#"$dir/data/cache/"}"
select-row 0x149709 "$page1"
press 0x149702
echo "== loaded, not checked out =="
documents
press 0x149784
press 0x149702
echo "== loaded, checked out =="
documents
answer 1
press 0x149703
select-items "$title"
edit-text "Summer Chairs 2027"
dialog 273 check 0x149837 on ; ok
press 0x149704
echo "== checked in =="
select-row 0x149709 "$page1"
press 0x149785
documents
select-items "$title"
dialog 273 check 0x149837 on ; ok
press 0x149704
echo "== bert's page =="
select-row 0x149709 "$page2"
press 0x149784
widget 0x149789
press 0x149703
alerts
SCRIPT
start=$(mark)
"$hostsim" --plugin "$plugin" --edition incopy --data-dir "$dir/data" "$dir/incopy.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed (incopy)"
frames() { grep -c "frame CorvantisID=" <<<"$1" || true; }
locked=$(section "loaded, not checked out" "loaded, checked out")
[ "$(frames "$locked")" = 2 ] || fail "Page 1's frames did not arrive"
[ "$(grep "frame CorvantisID=" <<<"$locked" | grep -c '\[locked\] opacity 40%')" = 2 ] ||
    fail "a page not checked out is not locked at 40 per cent"
open=$(section "loaded, checked out" "checked in")
[ "$(frames "$open")" = 2 ] || fail "Page 1's frames after the second load"
grep "frame CorvantisID=" <<<"$open" | grep -q 'locked\|opacity' &&
    fail "a checked-out page is not unlocked at 100 per cent"
again=$(section "checked in" "bert's page")
[ "$(grep "frame CorvantisID=" <<<"$again" | grep -c '\[locked\] opacity 40%')" = 2 ] ||
    fail "the check-in did not lock the page"
alerts=$(sed -n '/^alerts:/,$p' "$dir/out")
for a in "information 0x149700kItemSuccesfullyCheckedOut" "modal 0x149700kMTButtonEvents36StringKey (Save the page's text to the server?) answered 1" \
         "information 0x149700kItemsSavedRemindMasterStringKey" "information 0x149700kItemSuccesfullyCheckedIn" \
         "error 0x149700kNoPermissionStringKey" "information 0x149700kItemCouldNotBeCheckedOut" \
         "warning 0x149700kItemCantBeEdited"; do
    grep -qF "$a" <<<"$alerts" || fail "alert $a"
done
grep -q 'text 0x149789 "Owned by bert"' "$dir/out" || fail "bert's page changed its owner line"

# Over the wire: the page's check-out state asked before each save; the
# title's content sent once, while the page was checked out.
road=$(journal "$start" |
    grep -E '^(BuildPublishXml|CheckOutPageItem|CheckItemIsCheckedOut|SetItemsByXml|SetItemsContentByXml|CheckInPageItem)' |
    tr '\n' '|')
expected="BuildPublishXml $(item 0x15)|CheckItemIsCheckedOut $(item 0x15)|CheckOutPageItem |"
expected+="BuildPublishXml $(item 0x15)|CheckItemIsCheckedOut $(item 0x15)|CheckItemIsCheckedOut $(item 0x15)|"
expected+="CheckItemIsCheckedOut $(item 0x15)|SetItemsByXml |SetItemsContentByXml |CheckInPageItem |"
expected+="CheckItemIsCheckedOut $(item 0x15)|CheckOutPageItem |"
[ "$road" = "$expected" ] || fail "road over the wire: $road"
curl -sg "${url}_test/items/$(item 0x17)" | grep -q 'Summer Chairs 2027' || fail "the title's content"
echo "main panel roads: renaming, the open-document guard, InCopy locks and check-out as expected"
