#!/bin/sh
# One case of a test program that gtest_suite.py ran with its other cases:
# prints the case's output and exits with its verdict.
#   gtest_case.sh RESULTS NUMBER PROGRAM
# A verdict older than the program is from an earlier build and is not used.
log="$1/$2.log"
status="$1/$2.status"
if [ ! -f "$status" ] || [ "$3" -nt "$status" ]; then
  echo "no verdict for this case: its program's run (the test named after the program and \".run\") did not reach it"
  exit 1
fi
cat "$log"
exit "$(cat "$status")"
