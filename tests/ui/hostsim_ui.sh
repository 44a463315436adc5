#!/bin/sh
# Runs the user-interface demo script in hostsim on a fresh data folder and
# checks what a user would see.
set -eu
hostsim=$1
plugin=$2
script=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$hostsim" --plugin "$plugin" --data-dir "$dir" "$script")
echo "$out"
expect() {
    echo "$out" | grep -qF -- "$1" || { echo "missing: $1" >&2; exit 1; }
}
expect "[Layonix] [Library Browser] [Workbox] [Content Browser] [Image Viewer] [Extensions Browser] [Document Links]"
expect "dialog 276 \"Server settings\":"
expect "*   https://cms.example.com:8443/"
expect "warning 0x149700kMTDomainNotValidLabelKey"
expect "0x149705 Content language... [disabled]"
grep -qx "WebHosts=http://127.0.0.1/|https://cms.example.com:8443/" "$dir/Layonet/config.ini" ||
    { echo "config.ini not written" >&2; exit 1; }
