#!/usr/bin/env bash
# bench-windows.sh [LINUX_BUILD [ARGS]]: the code search measured under Wine, on
# the full database the Linux build (default build) made from the reference
# data, beside the engine's figures for the same statements in the same
# run: build-win64-bench/bench/bench_search.exe. Google Benchmark comes
# from Debian's source, built once for Windows and cached beside the other
# Windows libraries (scripts/build-windows.sh builds those first).
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD
linux_build=$(cd "${1:-build}" && pwd)
shift || true
full=$linux_build/full/icd9.mdb
if [ ! -f "$full" ]; then
  echo "No full database in $linux_build/full: the Linux build makes it when the reference data is beside the project." >&2
  exit 3
fi
win64=$(cd "${ICD_WIN64:-../shared/win64}" && pwd)
cache=${ICD_WIN64_CACHE:-$HOME/.cache/icd10tw-win64}
deps=$cache/deps
build=${ICD_WIN64_BENCH_BUILD:-$project/build-win64-bench}
if [ ! -f "$deps/built-1" ]; then
  echo "No Windows libraries in $deps: run scripts/build-windows.sh first." >&2
  exit 3
fi

benchmark=$cache/benchmark
if [ ! -f "$benchmark/built" ]; then
  apt_private=(-o Dir::Etc::sourcelist="$cache/apt/sources.list" -o Dir::Etc::sourceparts=-
               -o Dir::State::Lists="$cache/apt/lists" -o APT::Sandbox::User=root)
  if ! ls "$cache/src/benchmark_"*.dsc >/dev/null 2>&1; then
    apt-get "${apt_private[@]}" update -qq
    (cd "$cache/src" && apt-get "${apt_private[@]}" source --download-only benchmark)
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && dpkg-source --no-check -x "$cache/src/benchmark_"*.dsc benchmark >/dev/null)
  version=$(sed -n 's/^Version: \([0-9.]*\).*/\1/p' "$cache/src/benchmark_"*.dsc)
  cmake -S "$work/benchmark" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGIT_VERSION="$version" \
    -DCMAKE_TOOLCHAIN_FILE="$win64/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$benchmark" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DBENCHMARK_ENABLE_INSTALL=ON -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$work/build" --target install >/dev/null
  touch "$benchmark/built"
fi

export ICD_WIN64="$win64" ICD_WIN64_DEPS="$deps"
export PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig" PKG_CONFIG_PATH=
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-w64.cmake" \
  -DICD_WIN64="$win64" -DICD_WIN64_DEPS="$deps" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DICD_BENCHMARKS=ON -DICD_TESTS=OFF -Dbenchmark_DIR="$benchmark/lib/cmake/benchmark" \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build "$build" -j"${ICD_JOBS:-2}" --target bench_search
# The bench looks for the full database where a build of its own keeps it.
mkdir -p "$build/full"
ln -sf "$full" "$build/full/icd9.mdb"
cmake/wine-run.sh "$build/bench/bench_search.exe" "$@"
