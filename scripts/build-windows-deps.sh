#!/usr/bin/env bash
# build-windows-deps.sh CACHE PREFIX: builds for 64-bit Windows, from
# Debian's source packages, what the program needs besides Qt: SQLite as a
# DLL (the program and Qt's SQLite driver must share one engine, since the
# program reaches the driver's connection through the C API), Qt's SQLite
# driver from qt6-base's source, and zlib, libzip and libcsv for the data
# tool. Sources come through a private apt source list and lists folder
# under CACHE; the system's apt sources are left alone.
set -euo pipefail
cache=$1
prefix=$2
project=$(cd "$(dirname "$0")/.." && pwd)
win64=${ICD_WIN64:?}
toolchain=$win64/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
cc=$host-gcc-posix

mkdir -p "$cache/apt/lists/partial" "$cache/src" "$prefix"/{bin,lib/pkgconfig,include,plugins/sqldrivers}
echo "deb-src http://deb.debian.org/debian bookworm main" >"$cache/apt/sources.list"
apt_private=(-o Dir::Etc::sourcelist="$cache/apt/sources.list" -o Dir::Etc::sourceparts=-
             -o Dir::State::Lists="$cache/apt/lists" -o APT::Sandbox::User=root)
packages=(sqlite3 qt6-base zlib libzip libcsv)
missing=()
for p in "${packages[@]}"; do
  ls "$cache/src/${p}_"*.dsc >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get "${apt_private[@]}" update -qq
  (cd "$cache/src" && apt-get "${apt_private[@]}" source --download-only "${missing[@]}")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unpack() { # unpack PACKAGE: Debian's source with Debian's patches, in $work
  (cd "$work" && dpkg-source --no-check -x "$cache/src/${1}_"*.dsc "$1" >/dev/null)
}

# SQLite: the amalgamation made from Debian's source (native tools, Tcl),
# compiled with Debian's own options into sqlite3.dll.
unpack sqlite3
mkdir "$work/sqlite3/native"
(cd "$work/sqlite3/native" && ../configure --disable-tcl >/dev/null && make -j2 sqlite3.c >/dev/null)
sqlite_options=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
  -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
  -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1
  -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_MAX_VARIABLE_NUMBER=250000)
$cc "${sqlite_options[@]}" -shared -s "$work/sqlite3/native/sqlite3.c" -o "$prefix/bin/sqlite3.dll" \
  -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
cp "$work/sqlite3/native/sqlite3.h" "$prefix/include/"
version=$(cat "$work/sqlite3/VERSION")
cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: SQLite
Description: SQL database engine
Version: $version
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF

# Qt's SQLite driver, from qt6-base's source, against that sqlite3.dll.
tar -C "$work" -xf "$cache/src/qt6-base_"*.orig.tar.xz --wildcards '*/src/plugins/sqldrivers/sqlite/*'
cmake -S "$project/cmake/qsqlite" -B "$work/qsqlite-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$win64/qt" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQSQLITE_SOURCE="$(echo "$work"/qtbase-*/src/plugins/sqldrivers/sqlite)" -DSQLITE_PREFIX="$prefix" >/dev/null
cmake --build "$work/qsqlite-build" >/dev/null
cp "$work/qsqlite-build/qsqlite.dll" "$prefix/plugins/sqldrivers/"
$host-strip "$prefix/plugins/sqldrivers/qsqlite.dll"

# zlib and libzip (xlsx files), libcsv (csv files), for the data tool.
unpack zlib
cmake -S "$work/zlib" -B "$work/zlib-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
# Debian's zlib source lacks the Windows resource file its DLL needs: the
# static library, which libzip's DLL takes in.
cmake --build "$work/zlib-build" --target zlibstatic >/dev/null
cp "$work/zlib-build/libzlibstatic.a" "$prefix/lib/libz.a"
cp "$work/zlib/zlib.h" "$work/zlib-build/zconf.h" "$prefix/include/"
unpack libzip
cmake -S "$work/libzip" -B "$work/libzip-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >/dev/null
cmake --build "$work/libzip-build" --target install >/dev/null
unpack libcsv
$cc -O2 -c "$work/libcsv/libcsv.c" -I"$work/libcsv" -o "$work/libcsv.o"
$host-ar rcs "$prefix/lib/libcsv.a" "$work/libcsv.o"
cp "$work/libcsv/csv.h" "$prefix/include/"
$host-strip "$prefix"/bin/*.dll
echo "Windows dependencies built in $prefix"
