#!/usr/bin/env bash
# wine-qt-test.sh TEST.exe ARGS...: one Qt Test program under Wine
# (wine-run.sh), its results passed on to stdout. Started by a script, a
# Windows program has no console, and Qt Test then writes to the debugger:
# the results go through a file instead.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
"$here/wine-run.sh" "$@" -o "Z:${log//\//\\},txt"
status=$?
cat "$log"
exit "$status"
