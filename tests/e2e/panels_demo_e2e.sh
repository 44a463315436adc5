#!/usr/bin/env bash
# The browser panels' demo script (scripts/demo/panels.hsim) replayed against
# the loopback content server: it runs to its end and shows the trees.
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
sed -e "s|@SERVER_URL@|$LAYONET_HTTP_URL|g" -e "s|@REPO@|$(cd "$(dirname "$script")/../.." && pwd)|g" \
    "$script" > "$dir/panels.hsim"
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/panels.hsim" \
    > "$dir/out" 2>&1 || fail "the demo script failed"
# The content browser's fields, the extensions browser's content merges.
grep -q -- "-   Picture \[" "$dir/out" || fail "no fields of Product 1"
grep -q -- "-     Greeting \[" "$dir/out" || fail "no content merges"
grep -q '\[var Name\]' "$dir/out" || fail "no field variable in the text"
echo "panels demo: ran to its end"
