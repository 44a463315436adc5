#!/usr/bin/env bash
# The content browser as a scripted user sees it, against the loopback
# content server: the tree after log-in, the fields of "Product 1" from its
# template, a field inserted as the text variable "FN:Name" at a text
# selection, the alerts without a document and without a text selection, a
# selection that is no content item, and the trees after log-off. The
# server's journal tells what went over the wire.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
# The given fields of every request of the operation, one request a line.
fields() {
    curl -s "${url}_test/requests?operation=$1" | /usr/bin/python3 -c '
import json, sys
names = sys.argv[1:]
for r in json.load(sys.stdin):
    print(" ".join(v for n, v in r["fields"] if n in names))' "${@:2}"
}

write_settings
cat > "$dir/content.hsim" <<HSIM
open-panel 0x149700
open-panel 0x1497FA
open-panel 0x1497BD
dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "${url%/}" ; ok
choose-menu 0x149706
echo "== logged in =="
widget 0x1497FA
select-row 0x1497FC Chair
echo "== product 1 =="
widget 0x1497FA
select-row 0x14980F Name
echo "== no document =="
press 0x149810
documents
alerts
new-document
echo "== no text selection =="
press 0x149810
documents
alerts
# A text frame to type into: the extensions browser's content merge.
select-row 0x1497BF "Letters/Greeting"
press 0x1497C0
select-text CorvantisID=$(id 481) 5
select-row 0x14980F Price
press 0x149810
echo "== inserted =="
documents
select-row 0x1497FC "Product template"
echo "== no content item =="
widget 0x1497FA
select-row 0x1497FC Table
press 0x1497FB
echo "== refreshed with Table =="
widget 0x1497FA
answer 1
choose-menu 0x149707
echo "== logged off =="
widget 0x1497FA
alerts
HSIM
curl -s -X POST "${url}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/content.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

# The tree from the content root; the refresh button waits for a selection.
section "logged in" | grep -q -- "-   Chair" || fail "no content tree after log-in"
section "logged in" | grep -q "button 0x1497FB \[disabled\]" || fail "refresh enabled at first"
fields GetLibrariesSettingsItemId callerType | grep -x 2 >/dev/null || fail "content root caller type"
# "Product 1" (shown as Chair): its template's fields, refresh enabled.
s=$(section "product 1")
for f in Name Price Picture; do grep -q -- "-   $f" <<<"$s" || fail "field $f missing"; done
grep -q "button 0x1497FB \[disabled\]" <<<"$s" && fail "refresh still disabled"
grep -q "button 0x149810 \[disabled\]" <<<"$s" || fail "insert enabled without a field"
fields CheckIfContentItem itemID | grep -x "$(id 201)" >/dev/null || fail "no content-item check of Product 1"
fields GetItemTemplateID itemID | grep -x "$(id 201)" >/dev/null || fail "no template asked for Product 1"
# Without a document: the alert, nothing created.
s=$(section "no document")
grep -q "information 0x149700kMTButtonEvents10StringKey" <<<"$s" || fail "no-document alert"
grep -q "documents: none" <<<"$s" || fail "a document appeared"
# Without a text selection: the variable is defined first, then the alert.
s=$(section "no text selection")
grep -q 'variable "Name" text "FN:Name"' <<<"$s" || fail "variable not defined first"
grep -q "information 0x149700kCBPlaceCursorStringKey" <<<"$s" || fail "no place-cursor alert"
# At the text selection: "FN:Price" sits after "Dear ".
s=$(section "inserted")
grep -q 'variable "Price" text "FN:Price"' <<<"$s" || fail "Price variable missing"
grep -q 'text "Dear \[var Price\]reader' <<<"$s" || fail "variable not at the text selection"
# Not a content item: the fields go.
s=$(section "no content item")
grep -q -- "-   Name" <<<"$s" && fail "fields kept for a template section"
# The refresh with Table selected refills the fields of its template.
s=$(section "refreshed with Table")
grep -q -- "-   Price" <<<"$s" || fail "fields not refilled after the refresh"
fields CheckIfItemExist itemPath | grep -x "$(id 202)" >/dev/null || fail "refresh did not check Table"
# After log-off both trees are empty and the refresh button is off.
s=$(section "logged off")
grep -q -- "-   " <<<"$s" && fail "rows left after log-off"
grep -q "button 0x1497FB \[disabled\]" <<<"$s" || fail "refresh enabled after log-off"
echo "content browser: tree, fields, variables and alerts as expected"
