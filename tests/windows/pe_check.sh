#!/usr/bin/env bash
# A Windows program as built, for the builds that cannot run it too: the machine and format
# it was built for, a GUI program that names Windows 7 as the oldest it runs on, and one .exe
# that imports only DLLs that come with Windows 7, so no libstdc++, libgcc or winpthread DLL
# has to go beside it; and an icon at every size Windows asks for.
#   pe_check.sh OBJDUMP WINDRES PROGRAM.exe x86_64|i686
set -euo pipefail
objdump=$1 windres=$2 program=$3 machine=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

case $machine in
x86_64) format='PE32+ executable (GUI) x86-64' ;;
i686) format='PE32 executable (GUI) Intel 80386' ;;
*) fail "unknown machine $machine" ;;
esac
described=$(file -b "$program")
[[ $described == "$format"* && $described == *", for MS Windows"* ]] || fail "$program is \"$described\", expected \"$format\""

headers=$("$objdump" -p "$program")
subsystem=$(awk '/^Subsystem/ {print $2}' <<<"$headers")
[ "$subsystem" = 00000002 ] || fail "subsystem $subsystem, expected 2 (Windows GUI)"
# Windows 7 is 6.1: it refuses a program that asks for a later one, and an older Windows
# refuses one that asks for 6.1 with a clear message instead of failing on a missing function.
for field in Subsystem OSystem; do
    version=$(awk -v major="^Major${field}Version" -v minor="^Minor${field}Version" \
        '$1 ~ major {m = $2} $1 ~ minor {n = $2} END {print m "." n}' <<<"$headers")
    [ "$version" = 6.1 ] || fail "${field/OSystem/OS} version $version, expected 6.1 (Windows 7)"
done

# The DLLs every Windows since 7 has in its system folder, in lower case.
allowed=" kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll msvcrt.dll advapi32.dll
    shell32.dll shlwapi.dll ole32.dll oleaut32.dll oleacc.dll uxtheme.dll imm32.dll version.dll
    msimg32.dll usp10.dll winmm.dll dwmapi.dll ws2_32.dll "
imports=$(awk '/DLL Name:/ {print $3}' <<<"$headers")
[ -n "$imports" ] || fail "no imports found in $program"
for dll in $imports; do
    [[ $allowed == *" ${dll,,} "* ]] || fail "$program imports $dll, which Windows does not bring"
done

# Functions that appeared after Windows 7, chiefly for per-monitor DPI: a program that
# imports one does not start there at all, so it must look them up at run time instead.
late='GetDpiForWindow|GetDpiForSystem|GetSystemMetricsForDpi|AdjustWindowRectExForDpi|'\
'SystemParametersInfoForDpi|SetProcessDpiAwarenessContext|SetThreadDpiAwarenessContext|'\
'GetThreadDpiAwarenessContext|GetWindowDpiAwarenessContext|AreDpiAwarenessContextsEqual|'\
'EnableNonClientDpiScaling|GetDpiForMonitor|SetProcessDpiAwareness|GetProcessDpiAwareness|'\
'GetDpiFromDpiAwarenessContext|LogicalToPhysicalPointForPerMonitorDPI'
found=$(awk -v late="^($late)\$" '/DLL Name:/ {dll = $3} NF == 3 && $3 ~ late {print dll ": " $3}' \
    <<<"$headers")
[ -z "$found" ] || fail "imports what Windows 7 lacks: $found"

# The icon's directory, as windres writes it back: one line per image, its width first as an
# octal escape, 0 standing for 256. Windows wants the small and the large icon at 100, 125,
# 150 and 200 %: 16 and 32, 20 and 40, 24 and 48, 32 and 64; and 256 for its largest views.
# A size that is missing it scales from another, blurred.
sizes=$("$windres" -i "$program" -O rc | sed -n '/RT_GROUP_ICON/,/^END/ s/^ *"\\\([0-7]\{3\}\).*Element no.*/\1/p')
icons=" "
for size in $sizes; do
    size=$((8#$size))
    icons+="$((size == 0 ? 256 : size)) "
done
for size in 16 20 24 32 40 48 64 256; do
    [[ $icons == *" $size "* ]] || fail "the icon has no $size x $size image; it has:$icons"
done

echo "$program: $described; imports $(echo $imports); icon sizes${icons% }"
echo "1 passed, 0 failed"
