#!/usr/bin/env bash
# A modal alert nobody answered fails the session however many alerts follow
# it: one unanswered log-off question, then forty answered log-in and log-off
# cycles, far more alerts than the host's alert log keeps. The "alerts" verb
# says how many earlier ones it no longer holds.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"

write_settings
login="dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 \"${url%/}\" ; ok"
{
    echo "$login"
    echo "choose-menu 0x149706"
    # Nobody answers: the host takes the default button, No.
    echo "choose-menu 0x149707"
    echo "answer 1"
    echo "choose-menu 0x149707"
    for _ in $(seq 40); do
        echo "$login"
        echo "choose-menu 0x149706"
        echo "answer 1"
        echo "choose-menu 0x149707"
    done
    echo "alerts"
} > "$dir/cycles.hsim"

set +e
"$hostsim" --plugin "$plugin" --data-dir "$dir/data" "$dir/cycles.hsim" > "$dir/out" 2> "$dir/err"
rc=$?
set -e
cat "$dir/err" >> "$dir/out"
[ $rc -eq 1 ] || fail "exit code $rc, not 1"
grep -qx 'hostsim: modal alert "0x149700kLogOffStringKey" had no answer' "$dir/err" ||
    fail "the unanswered question is not reported"
[ "$(grep -c 'had no answer' "$dir/err")" -eq 1 ] || fail "answered questions reported"
# 3 alerts before the cycles' 2 x 40, of which the log keeps the newest 64.
grep -qx '  (19 earlier not kept)' "$dir/out" || fail "wrong count of alerts not kept"
[ "$(grep -c '^  modal 0x149700kLogOffStringKey' "$dir/out")" -eq 32 ] || fail "kept alerts"
echo "unanswered modal end to end: ok"
