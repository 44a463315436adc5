#!/usr/bin/env bash
# Many publishing cycles in one host, each a log-in through the panel menu,
# the project opened from the workbox, the book published with its PDF, and a
# log-off: after the cycles that warm up (the host's records fill up to what
# they keep), the heap the host holds stays where it is; what one cycle makes
# goes when the cycle is over. Memory, not time, is measured: the hostsim
# verb "heap" prints the bytes the allocator holds for the process (the
# sanitizer's own count in a sanitized build).
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
warm=${LAYONIX_WARM_CYCLES:-50}
cycles=${LAYONIX_CYCLES:-50}
# The most the heap may grow per cycle on average, in bytes: far below what
# one cycle's records, documents or replies come to if kept (over 10 kB).
per_cycle=${LAYONIX_CYCLE_GROWTH:-512}

cycle() {
    cat <<HSIM
dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "$url" ; ok
choose-menu 0x149706
press 0x14977D
select-row 0x149779 "Summer Catalogue 2027"
select-row 0x149779 "Summer Catalogue 2027/Catalogue Book"
press 0x14977F
press 0x149708
press 0x149702
answer 1
choose-menu 0x149707
HSIM
}
{
    echo "open-panel 0x149700"
    echo "dialog 278 type 0x149718 \"$url\" ; ok"
    echo "dialog 276 press 0x14991C ; ok"
    echo "choose-menu 0x149711"
    echo "open-panel 0x149777"
    for ((i = 0; i < warm; ++i)); do cycle; done
    echo "echo == warm =="
    echo "heap"
    for ((i = 0; i < cycles; ++i)); do cycle; done
    echo "echo == done =="
    echo "heap"
    echo "session"
    echo "documents"
} > "$dir/cycles.hsim"
"$hostsim" --plugin "$plugin" --edition indesign --data-dir "$dir/data" "$dir/cycles.hsim" \
    > "$dir/out" 2>&1 || fail "hostsim failed"

# Every cycle did its work: a log-in, the book published, a log-off, as the
# server saw them, and the book's PDF written.
count() {
    curl -s "${LAYONET_HTTP_URL}_test/requests?operation=$1" |
        /usr/bin/python3 -c 'import json, sys; print(len(json.load(sys.stdin)))'
}
for op in LogIn BuildPublishXml LogOut; do
    n=$(count "$op")
    [ "$n" -eq $((warm + cycles)) ] || fail "$n $op requests in $((warm + cycles)) cycles"
done
pdfs=$(find "$dir/data" -name '*.pdf' | wc -l)
[ "$pdfs" -gt 0 ] || fail "no PDF published"
section done | grep -qx '  Username = ""' || fail "the last cycle did not log off"
section done | grep -qx 'documents: none' || fail "a published document stayed open"

heap() { section "$1" | sed -n 's/^heap \([0-9]*\)$/\1/p'; }
before=$(heap warm)
after=$(heap done)
[ -n "$before" ] && [ -n "$after" ] || fail "no heap figures"
growth=$(((after - before) / cycles))
echo "heap after $warm cycles: $before bytes; after $cycles more: $after ($growth per cycle)"
[ "$growth" -le "$per_cycle" ] || fail "the heap grows $growth bytes per cycle"
