#!/usr/bin/env bash
# The image viewer as a scripted user sees it, against the loopback content
# server: a media folder's thumbnails downloaded once into the "ImageViewer"
# cache, a click's preview and information lines, a right click, find, the
# grid re-flowed to one column and back, the wheel clamped at both ends, and
# the grid emptied by the log-off. The server's journal tells what went over
# the wire.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
count() {
    curl -s "${LAYONET_HTTP_URL}_test/requests?operation=$1" |
        /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'
}
thumbnail_downloads() {
    curl -s "${LAYONET_HTTP_URL}_test/downloads" |
        /usr/bin/python3 -c 'import json,sys; print(sum("thumb=1" in (d.get("query") or "") for d in json.load(sys.stdin)))'
}
# The lines of the output between two echoed markers.

cat > "$dir/iv.hsim" <<HSIM
open-panel 0x149700
dialog 278 type 0x149718 "$LAYONET_HTTP_URL" ; ok
dialog 276 press 0x14991C ; ok
choose-menu 0x149711
dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "$LAYONET_HTTP_URL" ; ok
choose-menu 0x149706
open-panel 0x14973D
echo "== the folder =="
select-row 0x149744 "Uploads/Furniture"
press 0x14974D
widget 0x149742
files InDesignProjects
echo "== again =="
select-row 0x149744 Uploads
select-row 0x149744 "Uploads/Furniture"
widget 0x149745
echo "== click =="
click 0x149749 nth=3
widget 0x149743
echo "== right click =="
click 0x149749 right nth=3
widget 0x149743
echo "== find chair =="
dialog 252 type 0x149718 chair ; ok
press 0x149751
widget 0x149745
echo "== find zzz =="
dialog 252 type 0x149718 zzz ; ok
press 0x149751
widget 0x149745
alerts
echo "== one column =="
select-row 0x149744 Uploads
select-row 0x149744 "Uploads/Furniture"
resize-panel 0x14973D 300 620
widget 0x149742
echo "== wheel =="
click 0x149742 wheel wheel=-1
widget 0x149746
click 0x149742 wheel wheel=-1 mods=option
widget 0x149746
click 0x149742 wheel wheel=-1 mods=option
widget 0x149746
click 0x149742 wheel wheel=1 mods=option
widget 0x149746
click 0x149742 wheel wheel=20
widget 0x149746
echo "== three columns =="
resize-panel 0x14973D 560 620
widget 0x149742
widget 0x149746
echo "== log off =="
answer 1
choose-menu 0x149707
widget 0x14973D
echo "== end =="
HSIM
curl -s -X POST "${LAYONET_HTTP_URL}_test/requests/clear" >/dev/null
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/iv.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

chair="{A1B2C3D4-0000-4000-8000-000000000801}"
stool="{A1B2C3D4-0000-4000-8000-000000000803}"
folder=$(section "the folder" "again")
[ "$(grep -c 'group 0x149749 at' <<<"$folder")" = 3 ] || fail "not three thumbnails"
grep -q "group 0x149749 at 355,5 data \"$stool\"" <<<"$folder" || fail "third thumbnail's place"
[ "$(grep -c "/ImageViewer/{A1B2C3D4-0000-4000-8000-00000000080[123]}_th\.\(png\|jpg\)" <<<"$folder")" = 3 ] ||
    fail "the cache does not hold the three thumbnails"
# Refresh and two selections of the folder: one download each, then the cache.
[ "$(thumbnail_downloads)" = 3 ] || fail "thumbnails downloaded $(thumbnail_downloads) times"
[ "$(count DownloadMediaItemThumbNail)" = 3 ] || fail "DownloadMediaItemThumbNail"
[ "$(section again click | grep -c 'group 0x149749 at')" = 3 ] || fail "second fill"

clicked=$(section "click" "right click")
grep -q "view 0x149747 file \"${stool}_th.jpg\"" <<<"$clicked" || fail "preview file"
grep -q 'text 0x149923 "Name: stool"' <<<"$clicked" || fail "name line"
grep -q 'text 0x149924 "Display name: Kitchen stool"' <<<"$clicked" || fail "display-name line"
grep -q 'text 0x149926 "Format: image/jpeg"' <<<"$clicked" || fail "format line"
grep -q 'text 0x149927 "Size: "$' <<<"$clicked" || fail "the size line without a size"
grep -q "group 0x149743 \[hidden\]" <<<"$clicked" && fail "preview area hidden after the click"
section "right click" "find chair" | grep -q "group 0x149743 \[hidden\]" || fail "right click"
section "right click" "find chair" | grep -q 'text 0x149927 "Size: "$' || fail "lines kept"

found=$(section "find chair" "find zzz")
[ "$(grep -c 'group 0x149749 at' <<<"$found")" = 1 ] || fail "find chair"
grep -q "data \"$chair\"" <<<"$found" || fail "find chair: the armchair"
[ "$(count SearchImagesIdsAndNames)" = 2 ] || fail "SearchImagesIdsAndNames"
section "find zzz" "one column" | grep -q 'group 0x149749' && fail "find zzz left thumbnails"
section "find zzz" "one column" | grep -q 'information 0x149700kIVWidgetHelper1StringKey' ||
    fail "find zzz: no alert"

one=$(section "one column" "wheel")
grep -q "at 5,295 data \"$stool\"" <<<"$one" || fail "one column"
grep -q "group 0x149742 scrolled to 0" <<<"$one" || fail "resize scrolls to the top"
# 3 rows of 145 points in a 300-point view: the end is at 140.
wheel=$(section "wheel" "three columns" | grep 'scrollbar 0x149746' | sed 's/ *scrollbar 0x149746 at \([0-9.-]*\) of.*/\1/' | paste -sd' ')
[ "$wheel" = "20 120 140 40 0" ] || fail "wheel positions: $wheel"
three=$(section "three columns" "log off")
grep -q "at 355,5 data \"$stool\"" <<<"$three" || fail "back to three columns"
grep -q "scrollbar 0x149746 at 0 of 0 \[disabled\]" <<<"$three" || fail "scroll bar after resize"
section "log off" "end" | grep -q 'group 0x149749' && fail "grid not emptied at log-off"
find "$dir/data" -path '*ImageViewer*' -newer "$dir/iv.hsim" -type f | grep -v -q '_th\.' &&
    fail "something other than thumbnails in the cache"
echo "image viewer end to end: ok"
