#!/usr/bin/env bash
# hostsim twice on one empty data folder: the first run creates the settings,
# the second sees them and changes nothing.
set -euo pipefail
hostsim=$1
plugin=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
script="$dir/s.hsim"
printf 'session\nmenu\nalerts\n' > "$script"

"$hostsim" --plugin "$plugin" --data-dir "$dir/data" "$script" > "$dir/first.out"
config="$dir/data/Layonet/config.ini"
expected=$(printf 'ProjectFolder=%s\nWebHosts=http://127.0.0.1/' "$dir/data/InDesignProjects")
[ "$(cat "$config"; echo x)" = "${expected}x" ] || { echo "config.ini differs:"; od -c "$config"; exit 1; }
cp "$config" "$dir/config.before"
grep -q "ProjectFolder = \"$dir/data/InDesignProjects\"" "$dir/first.out"
grep -q 'alerts: none' "$dir/first.out"

"$hostsim" --plugin "$plugin" --data-dir "$dir/data" "$script" > "$dir/second.out"
cmp "$config" "$dir/config.before"
diff "$dir/first.out" "$dir/second.out"

# Bad input: unknown option, missing plug-in, bad script line.
set +e
"$hostsim" --bogus >/dev/null 2>&1; [ $? -eq 2 ] || { echo "unknown option accepted"; exit 1; }
"$hostsim" --plugin "$dir/none.so" --data-dir "$dir/d2" >/dev/null 2>&1; [ $? -eq 3 ] || { echo "missing plug-in accepted"; exit 1; }
printf 'session\nfrobnicate now\n' > "$dir/bad.hsim"
"$hostsim" --plugin "$plugin" --data-dir "$dir/d3" "$dir/bad.hsim" >/dev/null 2>"$dir/err"; rc=$?
[ $rc -eq 1 ] && grep -q 'bad.hsim:2: unknown command "frobnicate"' "$dir/err" || { echo "bad line accepted"; cat "$dir/err"; exit 1; }
printf 'answer 1\n' > "$dir/unused.hsim"
"$hostsim" --plugin "$plugin" --data-dir "$dir/d4" "$dir/unused.hsim" >/dev/null 2>&1; [ $? -eq 1 ] || { echo "unused answer accepted"; exit 1; }
"$hostsim" --plugin "$plugin" --edition incopy --data-dir "$dir/d5" /dev/null || exit 1
[ -f "$dir/d5/Scrivonet/config.ini" ] || { echo "incopy settings folder missing"; exit 1; }
echo "hostsim end to end: ok"
