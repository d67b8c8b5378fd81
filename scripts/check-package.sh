#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get into a fresh minimal
# Debian 12 root made with debootstrap and reports what it adds to the root;
# then validates the menu entry and the AppStream metadata, and starts the
# installed program under Xvfb until its main window shows: on the sample
# database, and on a database built into /var/lib/icd10tw and kept through
# a reinstallation. It needs root and Debian's package archive: a check to
# run by hand or in CI, not a unit test.
#   BUILD_DIR  the build folder (default build)
#   MIRROR     the Debian archive (default http://deb.debian.org/debian)
#   APT_OPTIONS  options for the apt-get install of the package, such as
#              --no-install-recommends (default none, as a user types it)
#   KEEP_ROOT  1 to keep the root afterwards (its folder is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
mirror=${MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package.sh: needs root (debootstrap and chroot)" >&2
  exit 1
fi
if ! command -v debootstrap >/dev/null; then
  echo "check-package.sh: debootstrap is missing; bash scripts/install-deps.sh test installs it" >&2
  exit 1
fi

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DICD_TESTS=OFF -DICD_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)" --target package
deb=$(ls -t "$build"/icd10tw_*.deb | head -1)
echo "Package: $deb"

root=$(mktemp -d /var/tmp/icd10tw-root.XXXXXX)
chmod 755 "$root"
cleanup() {
  if mountpoint -q "$root/proc"; then umount "$root/proc" || umount -l "$root/proc"; fi
  # Never delete through a mount that is still there.
  if [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "The root is kept in $root"
  elif ! grep -q " $root/" /proc/mounts; then
    rm -rf --one-file-system "$root"
  else
    echo "check-package.sh: $root still has mounts; left in place" >&2
  fi
}
trap cleanup EXIT

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
apt_in_root() { in_root apt-get -o Dpkg::Use-Pty=0 "$@"; }
megabytes() { du -sx --block-size=1M "$root" | cut -f1; }

echo "Making a minimal Debian 12 root in $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
  || { tail -20 "$root.debootstrap.log" >&2; exit 1; }
rm -f "$root.debootstrap.log"
mount -t proc proc "$root/proc"
apt_in_root update -qq
apt_in_root clean
before=$(megabytes)

cp "$deb" "$root/tmp/"
echo "Installing the package: apt-get install ${APT_OPTIONS:+$APT_OPTIONS }./$(basename "$deb")"
# shellcheck disable=SC2086
apt_in_root install -y ${APT_OPTIONS:-} "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 \
  || { tail -30 "$root/tmp/install.log" >&2; exit 1; }
grep -E '^[0-9]+ upgraded|^After this operation' "$root/tmp/install.log"
apt_in_root clean
rm "$root/tmp/$(basename "$deb")"
after=$(megabytes)
package_kib=$(in_root dpkg-query -W -f='${Installed-Size}' icd10tw)
echo "Package installed size (dpkg): $((package_kib / 1024)) MB ($package_kib KiB)"
echo "Root before: $before MB, after: $after MB; the program with its dependencies: $((after - before)) MB"

# The tools of the check itself come after the measurement.
apt_in_root install -y -qq --no-install-recommends xvfb x11-utils desktop-file-utils appstream >/dev/null
failed=()
in_root desktop-file-validate /usr/share/applications/icd10tw.desktop || failed+=("the desktop entry")
# The project has no web domain of its own to make a reverse-DNS id from.
in_root appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info /usr/share/metainfo/icd10tw.metainfo.xml || failed+=("the AppStream metadata")
[ "$(in_root icd9db --help | head -1)" = "用法:" ] || failed+=("icd9db --help")

cat >"$root/tmp/window-check.sh" <<'CHECK'
#!/bin/sh
# Starts the installed program on a fresh X server and waits for its main
# window, whose caption ends with the database's edition ($1).
title="ICD-10-CM 中文編碼查詢學習 $1"
# X servers outside the root share its abstract sockets: let Xvfb pick a
# free display.
rm -f /tmp/display
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>/tmp/display >/tmp/xvfb.log 2>&1 &
xvfb=$!
i=0
until [ -s /tmp/display ]; do
  i=$((i + 1)); [ $i -lt 100 ] || { echo "Xvfb did not start:" >&2; cat /tmp/xvfb.log >&2; kill $xvfb; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(cat /tmp/display)"
icd10tw >/tmp/program.log 2>&1 &
program=$!
status=1
i=0
while [ $i -lt 300 ]; do
  window=$(xwininfo -root -tree | grep -F "\"$title\"" | awk '{print $1}' | head -1)
  if [ -n "$window" ] && xwininfo -id "$window" | grep -q IsViewable; then
    echo "Main window up after $((i / 10)).$((i % 10)) s:"
    xwininfo -id "$window" | grep -E 'xwininfo:|Width|Height'
    status=0
    break
  fi
  kill -0 $program 2>/dev/null || { echo "The program ended:" >&2; cat /tmp/program.log >&2; break; }
  i=$((i + 1))
  sleep 0.1
done
[ $status -eq 0 ] || { echo "No main window titled $title; windows:" >&2; xwininfo -root -tree >&2; }
kill $program $xvfb 2>/dev/null
wait 2>/dev/null
exit $status
CHECK
in_root sh /tmp/window-check.sh 範例資料 || failed+=("the main window on the sample database")

# A database of one's own in /var/lib/icd10tw outlives an upgrade (here a
# reinstallation of the same package) and is the one the program opens.
printf 'code\tname_zh\tname_en\tvalid\nA00\t霍亂\tCholera\tN\n' >"$root/tmp/icd10.tsv"
in_root icd9db build /var/lib/icd10tw/icd9.mdb --icd10 /tmp/icd10.tsv --edition 自建資料 >/dev/null 2>&1 \
  || failed+=("icd9db build into /var/lib/icd10tw")
cp "$deb" "$root/tmp/"
apt_in_root install -y --reinstall "/tmp/$(basename "$deb")" >"$root/tmp/reinstall.log" 2>&1 \
  || { tail -30 "$root/tmp/reinstall.log" >&2; exit 1; }
[ -f "$root/var/lib/icd10tw/icd9.mdb" ] && [ ! -L "$root/var/lib/icd10tw/icd9.mdb" ] \
  || failed+=("the own database kept through the upgrade")
in_root sh /tmp/window-check.sh 自建資料 || failed+=("the main window on the own database")

if [ ${#failed[@]} -gt 0 ]; then
  printf 'check-package.sh: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "The installed package works."
