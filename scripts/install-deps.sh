#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing from the sets asked for:
#   install-deps.sh run    what building and running the program need
#   install-deps.sh test   that, and what the tests and benchmarks need
#   install-deps.sh windows what the Windows cross-build, its installer and
#                           its tests under Wine need (scripts/build-windows.sh)
# With everything present it does nothing, and needs neither root nor the
# network.
set -euo pipefail

build_set=(
  build-essential cmake pkg-config
  # the Debian package: CPack reads the binaries' dependencies with file and
  # dpkg-shlibdeps (dpkg-dev, from build-essential)
  file
  # Qt 6: widgets, SQL, D-Bus and tests (base)
  qt6-base-dev qt6-base-dev-tools
  # the SQLite C API, Access files, xlsx and csv files, the X11 hand-off
  libsqlite3-dev mdbtools-dev libzip-dev libcsv-dev libx11-dev
  # simplified to traditional characters for the quick search (its data
  # comes with the library)
  libopencc-dev
)
run_set=(
  # Qt's SQLite driver and its Chinese translation; OpenCC, loaded when a
  # first simplified text is converted
  libqt6sql6-sqlite qt6-translations-l10n libopencc1.1
  # the faces the windows name: 細明體, 標楷體 and Times (gui/language.cpp)
  fonts-arphic-uming fonts-arphic-ukai fonts-dejavu-core
)
test_set=(
  # benchmarks, and the start-up benchmark's picture watch
  libbenchmark-dev libxdamage-dev
  # test fixtures and the programs the tests compare with
  libxlsxwriter-dev sqlite3 mdbtools
  # an X server, a window manager and the clipboard for the X11 tests
  xvfb xauth openbox xclip
  # the installed-package check (scripts/check-package.sh)
  debootstrap
  # the layer check and drawing (scripts/layers.py)
  python3
)

windows_set=(
  cmake ninja-build pkg-config
  # the compilers, and Qt's own tools (moc, rcc, uic) for the prebuilt Qt
  g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools
  # Debian's sources of SQLite, Qt's SQLite driver, zlib, libzip and libcsv
  # (dpkg-source), SQLite's amalgamation made with Tcl
  dpkg-dev tcl
  # Qt's Traditional Chinese translation, shipped with the program
  qt6-translations-l10n
  # the installer and its icon
  nsis imagemagick
  # the program and its tests under Wine on an X server with a window
  # manager, driven by xdotool, with screenshots (ImageMagick's import)
  wine64 xvfb xauth openbox xdotool
  # Traditional Chinese Windows: the zh_TW locale's source for Wine, and the
  # faces Wine draws Chinese with
  locales fonts-arphic-uming fonts-arphic-ukai
)

case "${1:-test}" in
  run) packages=("${build_set[@]}" "${run_set[@]}") ;;
  test) packages=("${build_set[@]}" "${run_set[@]}" "${test_set[@]}") ;;
  windows) packages=("${windows_set[@]}") ;;
  *) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Not root and no sudo: as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
