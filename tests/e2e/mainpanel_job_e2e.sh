#!/usr/bin/env bash
# The README's main job (scripts/demo/main.hsim) as the main panel sees it,
# against the loopback content server: the project opened from the workbox,
# the book published through the publishing run with its job XML in the
# cache, "Page 1" loaded into the document the run produced and its edited
# title saved back with its content, and the road over the wire in the
# server's journal. The book's PDF must pass qpdf --check and read with
# pdftotext.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
script=$4

repo=$(cd "$(dirname "$script")/../.." && pwd)
sed -e "s|@SERVER_URL@|$LAYONET_HTTP_URL|g" -e "s|@REPO@|$repo|g" "$script" > "$dir/main.hsim"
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
    grep -E '^(LogIn|GetDefaultSettingRootItemId|LookupProject|BuildPublishXml|SetItemsByXml|SetItemsContentByXml|CheckOutPageItem|CheckInPageItem|LogOut)$' |
    uniq | tr '\n' ' ')
[ "$road" = "LogIn GetDefaultSettingRootItemId LookupProject BuildPublishXml SetItemsByXml SetItemsContentByXml CheckOutPageItem CheckInPageItem LogOut " ] ||
    fail "road over the wire: $road"
published=$(awk '$1 == "BuildPublishXml" {print $2}' <<<"$journal" | tr '\n' ' ')
[ "$published" = "{A1B2C3D4-0000-4000-8000-000000000011} {A1B2C3D4-0000-4000-8000-000000000015} " ] ||
    fail "published: $published (the book, then Page 1)"

# The document the run produced, opened again: "Page 1" loaded into it links
# the page and its frames; the linked title edited and saved back with its
# content; the page checked out (owner line) and in.
grep -q 'opened "Catalogue_{A1B2C3D4-0000-4000-8000-000000000013}.indd"' "$dir/out" ||
    fail "the produced document was not opened"
loaded=$(sed -n '/== load Page 1/,/== edit its title/p' "$dir/out")
grep -q 'page 1 CorvantisID={A1B2C3D4-0000-4000-8000-000000000015}' <<<"$loaded" ||
    fail "Page 1 not linked by its load"
grep -q 'text frame CorvantisID={A1B2C3D4-0000-4000-8000-000000000017} Name=Title text "Summer Catalogue"' \
    <<<"$loaded" || fail "the title frame did not come with Page 1"
grep -q 'text frame CorvantisID={A1B2C3D4-0000-4000-8000-000000000017} Name=Title text "Summer Chairs 2027"' \
    "$dir/out" || fail "title not edited"
grep -q 'information 0x149700kMTButtonEvents16StringKey' "$dir/out" && fail "a save failed"
item() {
    curl -sg "${LAYONET_HTTP_URL}_test/items/$1" |
        /usr/bin/python3 -c "import json,sys; print(json.load(sys.stdin).get('$2', ''))"
}
title='{A1B2C3D4-0000-4000-8000-000000000017}'
item "$title" contentXml | grep -q 'Summer Chairs 2027' || fail "the title's content was not saved"
[ -n "$(item "$title" attributeXml)" ] || fail "the title's attributes were not saved"
grep -q 'text 0x149789 "Owned by anna"' "$dir/out" || fail "owner line after the check-out"
grep -q 'text 0x149789 "Owned by nobody"' "$dir/out" || fail "owner line after the check-in"
sed -n '/== check the page out and in/,/== the image viewer/p' "$dir/out" |
    grep -qF "CorvantisID=$title Name=Title [insert-locked] [locked] opacity 40% text \"Summer Chairs 2027\"" ||
    fail "the checked-in page's title is not locked at 40 per cent"

# The password typed in the log-in dialog is nowhere: not printed, not in any
# file the session left (settings, workspace, cache).
grep -q secret "$dir/out" && fail "the password was printed"
leaks=$(grep -rl secret "$dir/data" || true)
[ -z "$leaks" ] || fail "the password is stored in $leaks"

# The book's PDF, read by two programs of our own choosing.
pdfs=0
while IFS= read -r -d '' pdf; do
    pdfs=$((pdfs + 1))
    qpdf --check "$pdf" >/dev/null || fail "qpdf --check $pdf"
    pdftotext "$pdf" - | grep -q "Summer Catalogue" || fail "pdftotext $pdf: no title"
    [ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 2 ] || fail "pdfinfo $pdf: not 2 pages"
done < <(find "$dir/data" -name 'Summer Catalogue.pdf' -print0)
[ "$pdfs" = 1 ] || fail "$pdfs book PDFs"
echo "main panel job: workbox, publishing, Page 1 loaded and saved, journal and PDF as expected"
