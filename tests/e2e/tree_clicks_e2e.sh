#!/usr/bin/env bash
# A scripted user right- and double-clicks rows of the main panel's tree
# against the loopback content server: a page's property dialog writes the
# new name on the wire and the row shows it; renumbering a folder's pages
# refreshes the tree; a double click on a page with no document open alerts;
# in InCopy a right click opens no dialog.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
requests() {
    curl -s "${LAYONET_HTTP_URL}_test/requests?operation=$1" |
        /usr/bin/python3 -c 'import json,sys
for r in json.load(sys.stdin): print(" ".join(v for n, v in r["fields"] if n in ("value", "fieldname", "startNumber")))'
}
count() {
    curl -s "${LAYONET_HTTP_URL}_test/requests?operation=$1" |
        /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'
}

cat > "$dir/login.hsim" <<HSIM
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
HSIM

{ cat "$dir/login.hsim"
  cat <<'HSIM'
echo "== right click on Page 1 =="
dialog 266 type 0x1497A9 "Page One" ; type 0x1497B5 B ; ok
click 0x149709 right "row=Page 1"
widget 0x149709
session
echo "== renumber the pages from 3 =="
dialog 268 type 0x1497AA 3 ; check 0x149757 on ; ok
click 0x149709 right row=Pages
echo "== double click on Page 2 =="
click 0x149709 double "row=Page 2"
alerts
HSIM
} > "$dir/clicks.hsim"
curl -s -X POST "${LAYONET_HTTP_URL}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/clicks.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"
[ "$(requests SetItemName)" = "Page One" ] || fail "SetItemName: $(requests SetItemName)"
[ "$(requests SetDataFieldValue)" = "MasterPrefix B" ] || fail "SetDataFieldValue"
[ "$(requests RenumberPagesInFolder)" = "3" ] || fail "RenumberPagesInFolder"
[ "$(count GetItemTemplateName)" = 2 ] || fail "a double click asked for a dialog"
clicked=$(sed -n '/right click on Page 1/,/renumber/p' "$dir/out")
grep -q -- "Page One \[icon 305\]" <<<"$clicked" || fail "row not updated"
grep -q 'SelectedItemID = "{A1B2C3D4-0000-4000-8000-000000000015}"' <<<"$clicked" ||
    fail "the clicked row is not the selection"
grep -q "information 0x149700kMTTreeviewEventHandler1StringKey" "$dir/out" || fail "changed alert"
grep -q "information 0x149700kMTTreeviewEventHandler2StringKey" "$dir/out" || fail "no-page alert"
curl -s "${LAYONET_HTTP_URL}_test/items/%7BA1B2C3D4-0000-4000-8000-000000000016%7D" |
    grep -q '"PageNumber": "4"' || fail "pages not renumbered on the server"

# InCopy: no property dialog; the right click reaches the row's own handler.
{ cat "$dir/login.hsim"
  echo 'click 0x149709 right "row=Page 2"'
  echo 'alerts'; } > "$dir/incopy.hsim"
# Opening the project (through the workbox) makes requests of its own: the
# click is measured against a session that only opens it.
curl -s -X POST "${LAYONET_HTTP_URL}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --edition incopy --data-dir "$dir/data3" "$dir/login.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed (incopy, log-in only)"
templates=$(count GetItemTemplateName)
exists=$(count CheckIfItemExist)
curl -s -X POST "${LAYONET_HTTP_URL}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --edition incopy --data-dir "$dir/data2" "$dir/incopy.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed (incopy)"
[ "$(count GetItemTemplateName)" = "$templates" ] || fail "InCopy asked for a property dialog"
[ "$(count CheckIfItemExist)" = "$exists" ] || fail "InCopy selected the row"
grep -q "TreeviewEventHandler" "$dir/out" && fail "InCopy alerts"
echo "tree clicks: dialog writes, renumbering, double click and InCopy as expected"
