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

# A dialog nobody answers, and a press on a disabled button, fail the run.
printf 'choose-menu 0x149711\n' > "$dir/unanswered.hsim"
if "$hostsim" --plugin "$plugin" --data-dir "$dir" "$dir/unanswered.hsim" 2> "$dir/err"; then
    echo "an unanswered dialog passed" >&2; exit 1
fi
grep -q "dialog 276 (Server settings) was shown with no answer left" "$dir/err"
printf 'dialog 276 press 0x14991E ; cancel\nchoose-menu 0x149711\n' > "$dir/disabled.hsim"
if "$hostsim" --plugin "$plugin" --data-dir "$dir" "$dir/disabled.hsim" 2> "$dir/err"; then
    echo "pressing a disabled button passed" >&2; exit 1
fi
grep -q "widget 0x14991E is disabled" "$dir/err"
