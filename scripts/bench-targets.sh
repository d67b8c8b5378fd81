#!/usr/bin/env bash
# Runs the benchmarks behind the program's speed and memory targets, in one
# run on the full database, and ends with one table: each figure beside its
# target and its reference (the engine, a bare Qt window, the search alone).
# Each benchmark's own report is printed as it runs.
#
#   bench-targets.sh [BUILD]     BUILD: the build folder, build by default
#
# The figures hold on a quiet machine: the load is printed before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake --build "$build" --target bench_indexload bench_keytopaint bench_processstart bench_peakmemory >/dev/null

lines=$(mktemp)
trap 'rm -f "$lines"' EXIT
load_before=$(cat /proc/loadavg)

run() {
  echo "== $*"
  "$@" 2>&1 | grep -v '^QStandardPaths' | tee -a "$lines"
}
run "$build/bench/bench_indexload"
run xvfb-run -a "$build/bench/bench_keytopaint"
run xvfb-run -a "$build/bench/bench_processstart"
run xvfb-run -a "$build/bench/bench_peakmemory"

echo
echo "Targets (machine load before: $load_before; after: $(cat /proc/loadavg))"
fields='%-38s  %-40s  %-8s  %-38s  %s\n'
printf "$fields" what ours target reference ''
grep -P '^target\t' "$lines" | while IFS=$'\t' read -r _ what ours target reference met; do
  printf "$fields" "$what" "$ours" "$target" "$reference" "$met"
done
