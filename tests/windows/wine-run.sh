#!/usr/bin/env bash
# Runs a Windows program under Wine, with its output's line ends made Unix ones: the emulator
# of the Windows builds, so CTest runs the cross-built test programs through it. wine64 runs a
# 32-bit program too, by handing it to 32-bit Wine, where the kernel and the packages allow.
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
# The Wine prefix is $WINE_RUN_PREFIX, made on first use (the build sets it inside the build
# tree), or else a temporary one removed afterwards. The user's own ~/.wine and home are never
# used: the prefix's home folders point into the prefix, and Wine writes no menu entries.
set -euo pipefail
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "wine-run.sh: $wine is missing (Debian package wine64)" >&2; exit 1; }

export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="

make_prefix() {
    "$wine" wineboot -i >/dev/null 2>&1
    touch "$WINEPREFIX/.wine-run-made"
}

if [ -n "${WINE_RUN_PREFIX:-}" ]; then
    WINEPREFIX=$(realpath -m "$WINE_RUN_PREFIX") # Wine wants it absolute
    export WINEPREFIX HOME=$WINEPREFIX/home
    mkdir -p "$HOME"
    # Tests run side by side; the first one makes the prefix, the others wait for it.
    {
        flock 9
        [ -e "$WINEPREFIX/.wine-run-made" ] || make_prefix
    } 9>"$WINEPREFIX.lock"
else
    WINEPREFIX=$(mktemp -d)
    export WINEPREFIX HOME=$WINEPREFIX/home
    trap '{ /usr/lib/wine/wineserver -k && /usr/lib/wine/wineserver -w; } 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
    mkdir -p "$HOME"
    make_prefix
fi

# Both streams lose their carriage returns; the program's exit status is the script's.
{ "$wine" "$@" 2>&1 1>&3 3>&- | tr -d '\r' >&2; } 3>&1 | tr -d '\r'
