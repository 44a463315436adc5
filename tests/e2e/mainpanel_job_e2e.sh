#!/usr/bin/env bash
# The README's main job (scripts/demo/main.hsim) as the main panel sees it,
# against the loopback content server: the project opened from the workbox,
# the book published through the publishing run with its job XML in the
# cache, and the road over the wire in the server's journal. Every PDF the
# run produced must pass qpdf --check and read with pdftotext.
set -euo pipefail
hostsim=$1
plugin=$2
starter=$3
script=$4
dir=$(mktemp -d)
trap 'kill "$(cat "$dir/srv/server.pid" 2>/dev/null)" 2>/dev/null || true; rm -rf "$dir"' EXIT
/usr/bin/python3 "$starter" --dir "$dir/srv" --detach >/dev/null
# shellcheck disable=SC1091
. "$dir/srv/urls.env"
fail() { echo "FAIL: $*"; cat "$dir/out"; exit 1; }

sed "s|@SERVER_URL@|$LAYONET_HTTP_URL|g" "$script" > "$dir/main.hsim"
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/main.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

workbox=$(sed -n '/the workbox/,/refresh the main panel/p' "$dir/out")
grep -q 'text 0x149780 "Workflow: Review"' <<<"$workbox" || fail "workflow text"
grep -q 'dropdown 0x149787 \[\*Approve | Reject\]' <<<"$workbox" || fail "workflow commands"
grep -q 'ProjectItemID = "{A1B2C3D4-0000-4000-8000-000000000010}"' "$dir/out" ||
    fail "the workbox did not open the project"

# The job XML in the cache: ProjectFolder/ServerHost/user/language/item/item.xml.
book=a1b2c3d4-0000-4000-8000-000000000011
grep -qE "/anna/1/$book/$book\.xml \([0-9]+ bytes\)" "$dir/out" || fail "job XML not cached"

journal=$(curl -s "${LAYONET_HTTP_URL}_test/requests" | /usr/bin/python3 -c '
import json, sys
for r in json.load(sys.stdin):
    fields = dict(r["fields"])
    print(r["operation"], fields.get("itemID", ""))')
road=$(awk '{print $1}' <<<"$journal" |
    grep -E '^(LogIn|GetDefaultSettingRootItemId|LookupProject|BuildPublishXml|CheckOutPageItem|CheckInPageItem|LogOut)$' |
    uniq | tr '\n' ' ')
[ "$road" = "LogIn GetDefaultSettingRootItemId LookupProject BuildPublishXml CheckOutPageItem CheckInPageItem LogOut " ] ||
    fail "road over the wire: $road"
grep -q "^BuildPublishXml {A1B2C3D4-0000-4000-8000-000000000011}$" <<<"$journal" ||
    fail "the book was not published"

# The document the run produced, opened again: its title edited, the page
# checked out (owner line) and in.
grep -q 'opened "Catalogue_{A1B2C3D4-0000-4000-8000-000000000013}.indd"' "$dir/out" ||
    fail "the produced document was not opened"
grep -q 'text frame Name=Title.*text "Summer Chairs 2027"' "$dir/out" ||
    fail "title not edited"
grep -q 'text 0x149789 "Owned by anna"' "$dir/out" || fail "owner line after the check-out"
grep -q 'text 0x149789 "Owned by nobody"' "$dir/out" || fail "owner line after the check-in"

pdfs=0
while IFS= read -r -d '' pdf; do
    pdfs=$((pdfs + 1))
    qpdf --check "$pdf" >/dev/null || fail "qpdf --check $pdf"
    pdftotext "$pdf" - >/dev/null || fail "pdftotext $pdf"
done < <(find "$dir/data" -name '*.pdf' -print0)
echo "main panel job: workbox, publishing road and journal as expected ($pdfs PDF checked)"
