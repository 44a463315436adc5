#!/usr/bin/env bash
# Quitting while the content server stalls the log-out: hostsim saves its
# workspace before it asks the server, and gives the log-out a limited time,
# so it ends on its own and leaves the workspace behind.
set -euo pipefail
hostsim=$1
plugin=$2
starter=$3
dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; kill "$(cat "$dir/srv/server.pid" 2>/dev/null)" 2>/dev/null || true; rm -rf "$dir"' EXIT
/usr/bin/python3 "$starter" --dir "$dir/srv" --detach >/dev/null
# shellcheck disable=SC1091
. "$dir/srv/urls.env"
url=$LAYONET_HTTP_URL

fail() { echo "FAIL: $*"; cat "$dir/out" 2>/dev/null; exit 1; }
logouts() {
    curl -s "${url}_test/requests?operation=LogOut" |
        /usr/bin/python3 -c 'import json, sys; print(len(json.load(sys.stdin)))'
}
prepare() { # data folder
    mkdir -p "$1/Layonet"
    printf 'ProjectFolder=%s\nWebHosts=%s' "$1/cache" "${url%/}" > "$1/Layonet/config.ini"
}
cat > "$dir/login.hsim" <<SCRIPT
dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "${url%/}" ; ok
choose-menu 0x149706
session
SCRIPT

# The server holds the log-out far longer than anyone waits at quit.
stall() {
    curl -s -d '{"kind":"delay","seconds":600,"operation":"LogOut"}' "${url}_test/fail" >/dev/null
}

# 1. Killed while the log-out waits: the workspace is already on disk.
prepare "$dir/a"
stall
"$hostsim" --plugin "$plugin" --data-dir "$dir/a" "$dir/login.hsim" > "$dir/out" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    [ "$(logouts)" -ge 1 ] && break
    sleep 0.2
done
[ "$(logouts)" -ge 1 ] || fail "no log-out reached the server"
[ -s "$dir/a/HostSim/Workspace.dat" ] || fail "workspace not saved before the log-out"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=

# 2. Left alone: hostsim gives up on the log-out and ends by itself, long
# before the server would answer (the outer limit only catches a hang).
curl -s -d '{}' "${url}_test/requests/clear" >/dev/null
prepare "$dir/b"
stall
timeout 90 "$hostsim" --plugin "$plugin" --data-dir "$dir/b" "$dir/login.hsim" > "$dir/out" 2>&1 ||
    fail "hostsim did not end by itself (exit $?)"
grep -qx '  Username = "anna"' "$dir/out" || fail "not logged in"
[ "$(logouts)" = 1 ] || fail "log-out not sent at quit"
[ -s "$dir/b/HostSim/Workspace.dat" ] || fail "no workspace left"
echo "quit against a stalled server: ok"
