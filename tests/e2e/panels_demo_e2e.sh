#!/usr/bin/env bash
# The browser panels' demo script (scripts/demo/panels.hsim) replayed against
# the loopback content server, as `scripts/demo/run panels` does; each panel's
# part is checked for what it shows.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
script=$4
repo=$(cd "$(dirname "$0")/../.." && pwd)
sed -e "s|@SERVER_URL@|$LAYONET_HTTP_URL|g" -e "s|@REPO@|$repo|g" "$script" > "$dir/panels.hsim"
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/panels.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

# The library browser: its tree, and the paste into the snapshots that left
# a JPEG there and made it the master's preview.
library=$(sed -n '/== the library browser ==/,/== a library paste/p' "$dir/out")
for row in "Master documents" "Snapshots" "Soft texts" "Master snippets"; do
    grep -q " $row \[icon" <<<"$library" || fail "library row $row missing"
done
grep -q "information 0x149700kLBButtonEvents39StringKey" "$dir/out" || fail "no snapshot alert"
grep -q "Snapshots/cover.jpg" "$dir/out" || fail "no snapshot in the cache"
grep -q "cover.jpg \[icon" "$dir/out" || fail "the snapshot is not shown in the library"

# The image viewer: the media folder's three thumbnails, the third one's
# preview, and the grid in one column scrolled three wheel steps (of 20 points).
viewer=$(sed -n '/== the image viewer: the media folder/,/== the image viewer: a click/p' "$dir/out")
[ "$(grep -c 'group 0x149749 at' <<<"$viewer")" = 3 ] || fail "image viewer: not three thumbnails"
clicked=$(sed -n '/== the image viewer: a click/,/== the image viewer: one column/p' "$dir/out")
grep -q 'view 0x149747 file "{A1B2C3D4-0000-4000-8000-000000000803}_th.jpg"' <<<"$clicked" ||
    fail "image viewer: no preview of the third thumbnail"
grep -q "image centre pixel" <<<"$clicked" || fail "image viewer: the preview drew nothing"
grep -q "scrollbar 0x149746 at 60 of 140" "$dir/out" || fail "image viewer: wheel"

# The content browser's fields, the extensions browser's content merges, a
# field variable in the loaded content merge's text, the task's reply.
grep -q -- "-   Picture \[" "$dir/out" || fail "no fields of Product 1"
grep -q -- "-     Greeting \[" "$dir/out" || fail "no content merges"
grep -q 'text "Dear \[var Name\]reader' "$dir/out" || fail "no field variable in the text"
grep -qx "  information Export task done" "$dir/out" || fail "no task reply"
echo "panels demo: ok"
