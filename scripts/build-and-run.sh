#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the sample
# database and question bank beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DICD_TESTS=OFF -DICD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target icd10tw
exec build/bin/icd10tw
