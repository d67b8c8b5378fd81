#!/usr/bin/env bash
# test-windows.sh [BUILD]: the Windows build (default build-win64) under
# Wine and Xvfb, as a clinic meets it: a fresh Wine prefix whose user is
# 王小明 under a folder with spaces, the installer run silently, the program
# started from its Start-menu entry, a search for S52, and the code handed
# to our own Win32 consultation window in a process of its own. Screenshots
# land in BUILD/wine-screens. (The Qt Test programs run under Wine through
# CTest: ctest --test-dir BUILD.)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build-win64}" && pwd)
shots=$build/wine-screens
rm -rf "$shots" && mkdir -p "$shots"
export ICD_WIN64=${ICD_WIN64:-$(cd ../shared/win64 && pwd)}
export ICD_WIN64_DEPS=${ICD_WIN64_DEPS:-$HOME/.cache/icd10tw-win64/deps}
installer=$(ls "$build"/icd10tw-*-setup.exe)
wine_program=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
# Windows as a clinic in Taiwan has it: Traditional Chinese, code page 950.
# Wine takes the Windows locale from the Linux one, which must exist for
# the user's name and paths to keep their characters: made once in a
# folder of our own, the system's locales left alone.
locales=${ICD_WIN64_CACHE:-$HOME/.cache/icd10tw-win64}/locale
[ -d "$locales/zh_TW.UTF-8" ] || localedef -i zh_TW -f UTF-8 "$locales/zh_TW.UTF-8"
wine=(env LOCPATH="$locales" LANG=zh_TW.UTF-8 LC_ALL=zh_TW.UTF-8 "$wine_program")
fail() { echo "FAILED: $*" >&2; exit 1; }

# A display of our own, with a window manager as a desktop has.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
top=$(mktemp -d "/tmp/icd wine XXXXXX")
export WINEPREFIX="$top/prefix 王小明" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  WINEPREFIX="$WINEPREFIX" "$(dirname "$wine_program")/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$top"
}
trap cleanup EXIT
sleep 1
openbox >/dev/null 2>&1 &
shot() { import -window root "$shots/$1.png"; }
# window SECONDS ARGS...: the first window xdotool finds with ARGS within
# SECONDS. Asked again and again: a window that goes while xdotool walks
# the tree (Wine makes and drops windows as a program starts) ends that
# one search with an X error.
window() {
  local until=$(( $(date +%s) + $1 )) found
  shift
  while [ "$(date +%s)" -lt "$until" ]; do
    found=$(xdotool search "$@" 2>/dev/null | head -1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# A fresh prefix for the user 王小明.
USER=王小明 "${wine[@]}" wineboot -i >/dev/null 2>&1
profile=$(ls -d "$WINEPREFIX/drive_c/users/"*王小明* 2>/dev/null || true)
[ -n "$profile" ] || fail "no user folder 王小明 in the Wine prefix"

cp "$installer" "$top/setup.exe"
"${wine[@]}" "$top/setup.exe" /S
for _ in $(seq 60); do
  [ -f "$WINEPREFIX/drive_c/Program Files/icd10tw/uninstall.exe" ] && break
  sleep 1
done
folder="$WINEPREFIX/drive_c/Program Files/icd10tw"
for f in icd10tw.exe icd9db.exe icd9.mdb qa.txt sample/icd9.mdb platforms/qwindows.dll sqldrivers/qsqlite.dll; do
  [ -f "$folder/$f" ] || fail "the installer left out $f"
done
link=$(find "$WINEPREFIX/drive_c/ProgramData" -name 'ICD-10-CM 中文編碼查詢學習.lnk' | head -1)
[ -n "$link" ] || fail "no Start-menu entry"
echo "installed: $(du -sm "$folder" | cut -f1) MB in C:\\Program Files\\icd10tw; Start-menu entry ${link#"$WINEPREFIX"/}"
shot 1-installed

# Our consultation window, minimised, in its own process.
report="$profile/handoff.txt"
start=$(date +%s%N)
"${wine[@]}" "$build/tests/consultation_window.exe" 'C:\users\王小明\handoff.txt' &
window 60 --name '^醫師問診作業$' >/dev/null || fail "the consultation window did not start"
# Wine's own cost of starting a program, for the start-up figures below.
echo "a plain Win32 window shown $(( ($(date +%s%N) - start) / 1000000 )) ms after its start"

# The program, from its Start-menu entry, as a new user starts it.
start=$(date +%s%N)
(cd "$profile" && USER=王小明 "${wine[@]}" start /unix "$link") &
main=$(window 60 --onlyvisible --name '^ICD-10-CM 中文編碼查詢學習') || true
shown_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ -n "$main" ] || fail "the main window did not show"
echo "main window shown ${shown_ms} ms after the start"
sleep 2
shot 2-program

# The search window: the fourth menu picture, then S52 in the code field.
xdotool mousemove --window "$main" 416 300 click 1
search=$(window 30 --onlyvisible --name '^ICD-10編碼查詢') || true
[ -n "$search" ] || fail "the search window did not open"
sleep 1
xdotool mousemove --window "$search" 180 25 click 1
xdotool type --delay 80 S52
xdotool key Return
sleep 2
shot 3-search

# The first result handed off from the grid (Ctrl+Return).
xdotool mousemove --window "$search" 300 270 click 1
sleep 0.5
xdotool key ctrl+Return
# The window reports each change: wait for it to be back and in front.
for _ in $(seq 40); do
  grep -q '^clipboard=|ICD10|S52' "$report" 2>/dev/null && grep -q '^foreground=1' "$report" && break
  sleep 0.5
done
sleep 1
shot 4-handoff
[ -s "$report" ] || fail "the consultation window reported nothing"
cat "$report"
grep -q '^clipboard=|ICD10|S52' "$report" || fail "the clipboard did not hold |ICD10|S52…"
grep -q '^restored=1' "$report" || fail "the consultation window was not restored"
# A second start, as on any day after the first (Wine's own first start
# of a prefix is slow).
"${wine[@]}" taskkill /IM icd10tw.exe /F >/dev/null 2>&1 || true
sleep 2
start=$(date +%s%N)
(cd "$profile" && USER=王小明 "${wine[@]}" start /unix "$link") &
window 60 --onlyvisible --name '^ICD-10-CM 中文編碼查詢學習' >/dev/null || fail "no second start"
echo "main window shown $(( ($(date +%s%N) - start) / 1000000 )) ms after a second start"
"${wine[@]}" taskkill /IM icd10tw.exe /F >/dev/null 2>&1 || true
echo "Windows end-to-end: passed; screenshots in $shots"
