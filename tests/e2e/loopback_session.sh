# Sourced by the session tests that talk to the loopback content server. Takes
# the script's arguments (hostsim, the plug-in, the server's starter), starts
# the server in a fresh folder that goes with the script, and gives its
# address in url and the failure helper fail, which prints the session's
# output in $dir/out.
hostsim=$1
plugin=$2
starter=$3
dir=$(mktemp -d)
trap 'kill "$(cat "$dir/srv/server.pid" 2>/dev/null)" 2>/dev/null || true; rm -rf "$dir"' EXIT
/usr/bin/python3 "$starter" --dir "$dir/srv" --detach >/dev/null
# shellcheck disable=SC1091
. "$dir/srv/urls.env"
url=$LAYONET_HTTP_URL
fail() { echo "FAIL: $*"; cat "$dir/out"; exit 1; }
