#!/usr/bin/env bash
# Cross-builds the program and the data tool for 64-bit Windows and makes
# the installer build-win64/icd10tw-<version>-setup.exe.
#
#   build-windows.sh            build and make the installer
#   build-windows.sh test       that, then the tests under Wine (scripts/test-windows.sh)
#
# Qt for Windows is not built here (it takes hours): it comes prebuilt from
# $ICD_WIN64 or ../shared/win64 beside the project, with its toolchain file.
# SQLite, Qt's SQLite driver, zlib, libzip and libcsv are built once from
# Debian's source packages and cached in $ICD_WIN64_CACHE
# (~/.cache/icd10tw-win64).
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

bash scripts/install-deps.sh windows

win64=${ICD_WIN64:-$project/../shared/win64}
if [ ! -d "$win64/qt/lib/cmake/Qt6" ] || [ ! -f "$win64/mingw-w64-x86_64.cmake" ]; then
  echo "No prebuilt Qt for Windows in $win64 (set ICD_WIN64): cannot build for Windows." >&2
  exit 3
fi
win64=$(cd "$win64" && pwd)
cache=${ICD_WIN64_CACHE:-$HOME/.cache/icd10tw-win64}
build=${ICD_WIN64_BUILD:-$project/build-win64}
jobs=${ICD_JOBS:-2}

deps_version=1
deps=$cache/deps
if [ ! -f "$deps/built-$deps_version" ]; then
  ICD_WIN64="$win64" bash scripts/build-windows-deps.sh "$cache" "$deps"
  touch "$deps/built-$deps_version"
fi

export ICD_WIN64="$win64" ICD_WIN64_DEPS="$deps"
export PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig" PKG_CONFIG_PATH=
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-w64.cmake" \
  -DICD_WIN64="$win64" -DICD_WIN64_DEPS="$deps" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DICD_BENCHMARKS=OFF -DICD_TESTS="${ICD_WIN64_TESTS:-ON}" \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
cmake --build "$build" -j"$jobs"
cmake --build "$build" --target installer
ls -l "$build"/icd10tw-*-setup.exe

if [ "${1:-}" = test ]; then
  bash scripts/test-windows.sh "$build"
fi
