# Sourced by the session tests that talk to the loopback content server. Takes
# the script's arguments (hostsim, the plug-in, the server's starter), starts
# the server in a fresh folder that goes with the script, and gives its
# address in url, with the helpers below. The session's output is in $dir/out.
hostsim=$1
plugin=$2
starter=$3
dir=$(mktemp -d)
trap 'kill "$(cat "$dir/srv/server.pid" 2>/dev/null)" 2>/dev/null || true; rm -rf "$dir"' EXIT
/usr/bin/python3 "$starter" --dir "$dir/srv" --detach >/dev/null
# shellcheck disable=SC1091
. "$dir/srv/urls.env"
url=$LAYONET_HTTP_URL
# Fails the test, printing the session's output.
fail() { echo "FAIL: $*"; cat "$dir/out"; exit 1; }
# The session's output from the line "== NAME ==" to the next such line, or
# to "== END ==" when END is given.
section() { sed -n "/== $1 ==/,/== ${2:+$2 ==}/p" "$dir/out"; }
# A fixture item's ID from its last three digits.
id() { printf '{A1B2C3D4-0000-4000-8000-000000000%s}' "$1"; }
# The plug-in's settings in the data folder $dir/data: the cache folder and
# the loopback server as the only web host.
write_settings() {
    mkdir -p "$dir/data/Layonet"
    printf 'ProjectFolder=%s\nWebHosts=%s' "$dir/cache" "${url%/}" > "$dir/data/Layonet/config.ini"
}
