#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DICD_TESTS=ON -DICD_BENCHMARKS=ON "$@"
cmake --build "$build" -j"$(nproc)"
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" || status=$?
# CTest names the skipped tests; their cases and reasons are in its log.
if grep -q '^skipped: ' "$build/Testing/Temporary/LastTest.log" 2>/dev/null; then
  echo "Cases skipped, and why (README: Reference data for tests):"
  grep '^skipped: ' "$build/Testing/Temporary/LastTest.log" | sed 's/^skipped: /  /'
fi
exit "$status"
