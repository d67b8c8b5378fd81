#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe ARGS...: runs a program of the Windows build under
# Wine, in a Wine prefix of the build's own (ICD_WINEPREFIX, made on first
# use), finding Qt, the built libraries and the compiler's runtime by
# WINEPATH. Without a display it runs on a private Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
win64=${ICD_WIN64:?ICD_WIN64 names the prebuilt Qt for Windows}
deps=${ICD_WIN64_DEPS:?ICD_WIN64_DEPS names the built Windows libraries}
export WINEPREFIX=${ICD_WINEPREFIX:-$HOME/.cache/icd10tw-win64/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
windows_path() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }
export WINEPATH="$(windows_path "$win64/qt/bin");$(windows_path "$deps/bin");$(windows_path "$runtime");$(windows_path "$pthread")"
# Without a console (Wine started from a script has none) Qt writes its
# messages to the debugger, not to stderr.
export QT_FORCE_STDERR_LOGGING=1
# Qt reads the list with Windows' separator.
export QT_PLUGIN_PATH="$(windows_path "$win64/qt/plugins");$(windows_path "$deps/plugins")"
if [ -z "${DISPLAY:-}" ] && [ -z "${ICD_WINE_NO_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env ICD_WINE_NO_XVFB=1 "$0" "$@"
fi
# Wine keeps the QT_ variables of Linux from Windows programs, and hands on
# each given as WINEQT_...: the test settings must reach Qt.
for name in $(compgen -e); do
  if [[ $name == QT_* ]]; then export "WINE$name=${!name}"; fi
done
# Debian's wine64 alone has no "wine" command in PATH.
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
exec "$wine" "$@"
