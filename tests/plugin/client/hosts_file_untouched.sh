#!/usr/bin/env bash
# The client tests that need names of their own to resolve never write the
# machine's hosts file. Run without the right to mount (capabilities without
# CAP_SYS_ADMIN), so that the tests cannot mount a file of their own over it,
# against a copy of the hosts file mounted in a namespace of this script's:
# afterwards the copy holds the same bytes and was not written at all.
# Usage: hosts_file_untouched.sh TEST_BINARY GTEST_FILTER
# Exit 77 (skipped) where this script itself cannot mount or drop rights.
set -euo pipefail
binary=$1
filter=$2

if [ "${LAYONIX_HOSTS_NAMESPACE:-}" != 1 ]; then
  command -v capsh > /dev/null || { echo "capsh is missing"; exit 77; }
  unshare --mount true 2> /dev/null || { echo "no mount namespace of this script's own"; exit 77; }
  LAYONIX_HOSTS_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
trap 'umount /etc/hosts 2> /dev/null || true; rm -rf "$work"' EXIT
cp /etc/hosts "$work/hosts"
mount --bind "$work/hosts" /etc/hosts || exit 77
before=$(stat -c '%s %y %z' /etc/hosts; sha256sum < /etc/hosts)

capsh --drop=cap_sys_admin -- -c "exec '$binary' --gtest_filter='$filter'"

after=$(stat -c '%s %y %z' /etc/hosts; sha256sum < /etc/hosts)
if [ "$before" != "$after" ]; then
  echo "the hosts file was written:"
  echo "before: $before"
  echo "after:  $after"
  exit 1
fi
echo "the hosts file is untouched"
