#!/usr/bin/env bash
# Runs one Qt Test program and passes its output on. A run without failures
# in which some cases were skipped exits 77, which CTest reports as skipped,
# after one "skipped:" line for each such case with its reason
# (scripts/build-and-test.sh shows these lines from CTest's log).
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ] && grep -q '^SKIP   : ' "$log"; then
  sed -n 's/^SKIP   : /skipped: /p' "$log"
  exit 77
fi
exit "$status"
