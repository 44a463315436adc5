#!/usr/bin/env bash
# The README's main job (scripts/demo/main.hsim) against the loopback content
# server: after the refresh, pressed on the project's row, the whole project
# tree is open down to the pages, with the fixtures' icons; selecting a page writes the session values; expanding a
# page afterwards asks the server nothing more.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
script=$4

repo=$(cd "$(dirname "$script")/../.." && pwd)
sed -e "s|@SERVER_URL@|$LAYONET_HTTP_URL|g" -e "s|@REPO@|$repo|g" "$script" > "$dir/main.hsim"
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/main.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

tree=$(sed -n '/refresh the main panel/,/select a page/p' "$dir/out")
for row in "v Catalogue Book \[icon 303\]" "v Documents \[icon 302\]" \
           "v Catalogue (EN) \[icon 304\]" "v Pages \[icon 302\]" \
           "> Page 1 \[icon 305\]" "Page 2 \[icon 335\]" "v Snippets \[icon 302\]" \
           "Price tag \[icon 307\]"; do
    grep -q -- "$row" <<<"$tree" || fail "row $row"
done
grep -q "Title" <<<"$tree" && fail "a page's items are shown"
# The refresh is the whole tree's, pressed on the project's row (the first):
# the project's own record is asked when the workbox opens it and again by
# the refresh, before the book is published.
grep -A1 "^tree 0x149709" <<<"$tree" | tail -1 | grep -q -- "- v Summer Catalogue 2027 \[icon 301\]" || fail "project row"
project=$(curl -s "${LAYONET_HTTP_URL}_test/requests" | /usr/bin/python3 -c '
import json, sys
n = 0
for r in json.load(sys.stdin):
    if r["operation"] == "BuildPublishXml":
        break
    if r["operation"] == "CollectDataStringCaller" and \
            dict(r["fields"]).get("itemID") == "{A1B2C3D4-0000-4000-8000-000000000010}":
        n += 1
print(n)')
[ "$project" = 2 ] || fail "the refresh did not rebuild the project's tree ($project requests)"
grep -q '\* *> Page 1' "$dir/out" || fail "Page 1 not selected"
grep -q 'SelectedMaster = "P_Page"' "$dir/out" || fail "SelectedMaster"
grep -q 'SelectedItemID = "{A1B2C3D4-0000-4000-8000-000000000015}"' "$dir/out" || fail "SelectedItemID"
grep -q "information 0x149700kMTTreeviewEventHandler1StringKey" "$dir/out" || fail "property dialog"
grep -q "  image 300x200" "$dir/out" || fail "no preview drawn"

# The same session without the log-off, once as it is and once with Page 1
# opened at the end: both send the same requests.
count() {
    curl -s "${LAYONET_HTTP_URL}_test/requests?operation=CollectDataStringCaller" |
        /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'
}
sed '/== log off ==/,$d' "$dir/main.hsim" > "$dir/base.hsim"
{ cat "$dir/base.hsim"
  echo 'expand-row 0x149709 "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"'
  echo 'widget 0x149709'; } > "$dir/expand.hsim"
curl -s -X POST "${LAYONET_HTTP_URL}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --data-dir "$dir/data2" "$dir/base.hsim" > "$dir/out" 2>&1 ||
    fail "hostsim failed (base)"
base=$(count)
curl -s -X POST "${LAYONET_HTTP_URL}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --data-dir "$dir/data3" "$dir/expand.hsim" > "$dir/out" 2>&1 ||
    fail "hostsim failed (expand)"
grep -q "Title \[icon 313\]" "$dir/out" || fail "page items not shown after expanding"
[ "$(count)" = "$base" ] || fail "expanding a page asked the server ($(count) requests, not $base)"
echo "main job: tree, icons, selection and journal as expected ($base tree requests)"
