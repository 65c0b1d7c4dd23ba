#!/usr/bin/env bash
# The Windows program against the skeleton of its form (the same system controls, no logic),
# and for information against the least Win32 program that shows one static text, all under
# Wine on a private X display in a fresh Wine prefix: time to the first frame (median of RUNS
# runs each, taking turns), then the size of each .exe against 1 MiB.
#   bench/windows/startup.sh [RUNS]     (default 80; uses build/windows-x64 and build/windows-x86)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source scripts/packages.sh
source scripts/xdisplay.sh
ensure_packages "${WINDOWS_PACKAGES[@]}" xvfb x11-utils

runs=${1:-80}
x64=build/windows-x64 x86=build/windows-x86
program=$x64/win32/resistor-code.exe
skeleton=$x64/bench/windows/startup_skeleton.exe
minimal=$x64/bench/windows/startup_minimal.exe
timer=$x64/bench/windows/firstframe.exe
for file in "$program" "$skeleton" "$minimal" "$timer"; do
    [ -f "$file" ] || { echo "Build $x64 first (see README): $file is missing." >&2; exit 1; }
done

wine=/usr/lib/wine/wine64
work=$(mktemp -d)
export WINEPREFIX=$work/prefix HOME=$work/prefix/home WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
cleanup() {
    { /usr/lib/wine/wineserver -k && /usr/lib/wine/wineserver -w; } 2>/dev/null || true
    stop_private_display
    rm -rf "$work"
}
trap cleanup EXIT
start_private_display
mkdir -p "$HOME"
"$wine" wineboot -i >/dev/null 2>&1

# Both run from the prefix's drive C:, as installed programs do.
mkdir -p "$WINEPREFIX/drive_c/bench"
cp "$skeleton" "$minimal" "$program" "$timer" "$WINEPREFIX/drive_c/bench/"
echo "first frame under Wine, median of $runs runs each, against the skeleton:"
LC_ALL=ru_RU.UTF-8 "$wine" 'C:\bench\firstframe.exe' "$runs" 'C:\bench\startup_skeleton.exe' \
    'C:\bench\resistor-code.exe' 'C:\bench\startup_minimal.exe' | tr -d '\r' | tee "$work/times"
awk '/^resistor-code/ {program = $3} /^startup_minimal/ {minimal = $3}
    END {printf "resistor-code.exe against the one static text: %.2f x\n", program / minimal}' \
    "$work/times"
echo
echo "size of the .exe, as built and as packed (1 MiB = 1024 KiB at most):"
for build in "$x64" "$x86"; do
    exe=$build/win32/resistor-code.exe
    [ -f "$exe" ] || { echo "  $exe: not built"; continue; }
    printf '  %-12s %6d KiB\n' "$(basename "$build")" $(($(stat -c %s "$exe") / 1024))
done
