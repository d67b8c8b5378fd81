#!/usr/bin/env bash
# Installs every Debian 12 package the project builds, runs and tests with.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake pkg-config
  # Qt 6: widgets, SQLite driver, SVG, the Big5 codec, tests, translations
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6-dev
  qt6-5compat-dev qt6-translations-l10n
  # databases: the SQLite C API, Access files, xlsx files
  libsqlite3-dev sqlite3 libmdb3 mdbtools mdbtools-dev libzip-dev libcsv-dev
  # the consultation-window hand-off on X11
  libx11-dev
  # fonts named by the windows
  fonts-arphic-uming fonts-arphic-ukai fonts-noto-cjk
  # tests and benchmarks
  libgtest-dev libbenchmark-dev xvfb xauth xclip openbox x11-utils libxdamage-dev
  libxlsxwriter-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
