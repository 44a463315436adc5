#!/usr/bin/env bash
# The drag-and-drop demo script against the loopback content server: a
# thumbnail dragged onto a page becomes a frame linked to its media item,
# fetched once into the image viewer's cache; a content item's image field
# dropped onto that frame with shift binds it to the field; its text field
# dropped onto the bare page makes a new text frame holding the field's text.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
script=$4
count() {
    curl -s "${LAYONET_HTTP_URL}_test/requests?operation=$1" |
        /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'
}
sed -e "s|@SERVER_URL@|$LAYONET_HTTP_URL|g" "$script" > "$dir/dragdrop.hsim"
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/dragdrop.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

thumbnail=$(sed -n '/a thumbnail of the image viewer/,/photo field dropped/p' "$dir/out")
grep -q "drop 0x1D001: done" <<<"$thumbnail" || fail "the thumbnail was not dropped"
media=$(sed -n 's/.*dragItemId = "\(.*\)"/\1/p' <<<"$thumbnail")
[ -n "$media" ] || fail "no dragged media item"
grep -q "image frame at 24,24 size 32x24 CorvantisMediaID=$media" <<<"$thumbnail" ||
    fail "no frame linked to $media where the drop puts it"
[ "$(count DownloadMediaItem)" = 1 ] || fail "the image was fetched $(count DownloadMediaItem) times"
ls "$dir"/data/*/*/ImageViewer/"$media".* >/dev/null 2>&1 || fail "the image is not in the cache"

field=$(sed -n '/photo field dropped/,/headline dropped/p' "$dir/out")
bound=$(grep "image frame at 24,24 .*CorvantisFieldname=Photo" <<<"$field") ||
    fail "the thumbnail's frame is not bound to the field"
grep -q "CorvantisMediaID" <<<"$bound" && fail "the bound frame kept its media label"
[ "$(grep -c "image frame" <<<"$field")" = 1 ] || fail "the field made a frame of its own"
grep -q "ItemReferenceID={A1B2C3D4-0000-4000-8000-000000000846}" <<<"$field" ||
    fail "the frame names no content item"
grep -q "ItemReferenceDisplayName=Lamp" <<<"$field" || fail "no display name"

headline=$(sed -n '/headline dropped/,/== the main panel/p' "$dir/out")
grep -q 'text frame at 94,204 size 112x112 CorvantisFieldname=Headline .* text "Bright lamp"' \
    <<<"$headline" || fail "no new bound text frame holding the field's text"
sed -n '1,/== the main panel/p' "$dir/out" | grep -q "MTDropHandler" && fail "a drop alerted"
echo "drag and drop: thumbnail placed and cached once, frame bound to the photo field, headline placed"
