#!/usr/bin/env bash
# What cpack makes in a Windows build: the ZIP holds the one .exe and the Russian README; the
# NSIS installer is built for the program's machine. The 64-bit installer also runs silently
# under Wine in a fresh prefix, puts the program and its Start-menu shortcut in place, and its
# uninstaller removes them again.
#   package_check.sh BUILD_DIR x86_64|i686
set -euo pipefail
build=$1 machine=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
export WINEPREFIX=$work/prefix HOME=$work/prefix/home
# The prefix's server is waited for, not only told to end: a prefix made next may get this
# one's inode, which names the server's socket.
cleanup() {
    [ ! -e "$WINEPREFIX" ] || { /usr/lib/wine/wineserver -k && /usr/lib/wine/wineserver -w; } 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(awk -F'"' '/^set\(CPACK_PACKAGE_VERSION / {print $2}' "$build/CPackConfig.cmake")
case $machine in
x86_64) system=win64 format='PE32+ executable (GUI) x86-64' ;;
i686) system=win32 format='PE32 executable (GUI) Intel 80386' ;;
esac
name=resistor-code-$version-$system

(cd "$build" && cpack -G "ZIP;NSIS" -B "$work/packages" >/dev/null)
zip=$work/packages/$name.zip
installer=$work/packages/$name.exe
[ -f "$zip" ] && [ -f "$installer" ] || fail "cpack made: $(ls "$work/packages")"

# The ZIP: one folder with the program and the README, nothing else.
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$listed" = "$name/README.txt
$name/resistor-code.exe" ] || fail "the ZIP holds: $listed"
unzip -q "$zip" -d "$work/unzipped"
program=$work/unzipped/$name/resistor-code.exe
readme=$work/unzipped/$name/README.txt
[[ $(file -b "$program") == "$format"* ]] || fail "the packed program is $(file -b "$program")"
# Notepad on Windows 7 reads it as UTF-8 only with the byte-order mark, and wants CRLF.
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt has no UTF-8 byte-order mark"
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "README.txt has lines without CRLF"
grep -q "версия $version" "$readme" || fail "README.txt does not give version $version"
grep -q 'Windows 7' "$readme" || fail "README.txt does not say what the program needs"

[[ $(file -b "$installer") == "$format"* ]] || fail "the installer is $(file -b "$installer")"
if [ "$machine" != x86_64 ]; then
    echo "the 32-bit installer was built and inspected; it cannot run on this machine"
    echo "1 passed, 0 failed"
    exit 0
fi

# Install silently into a fresh prefix, as an administrator would: for all users.
wine=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
unset DISPLAY
mkdir -p "$HOME"
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot could not make a prefix: $(tail -n 5 "$work/wineboot.log")"
"$wine" "$installer" /S || fail "the installer failed"

folder="$WINEPREFIX/drive_c/Program Files/Resistor Code"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Цветовая маркировка резисторов"
shortcut="$menu/Цветовая маркировка резисторов.lnk"
for file in "$folder/resistor-code.exe" "$folder/README.txt" "$folder/Uninstall.exe" "$shortcut" \
    "$menu/Uninstall.lnk"; do
    [ -f "$file" ] || fail "not installed: ${file#"$WINEPREFIX/"}"
done
cmp -s "$folder/resistor-code.exe" "$program" \
    || fail "the installed program differs from the packed one: $(cmp -l "$folder/resistor-code.exe" "$program" | head -5)"
strings -a "$shortcut" | grep -qxF 'C:\Program Files\Resistor Code\resistor-code.exe' \
    || fail "the shortcut does not start the installed program"
registered=$("$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\resistor-code' | tr -d '\r')
grep -q "DisplayVersion *REG_SZ *$version\$" <<<"$registered" || fail "not registered for removal: $registered"

# The uninstaller hands over to a copy of itself in Temp, so wait until it has done.
"$wine" "$folder/Uninstall.exe" /S || fail "the uninstaller failed"
for _ in $(seq 300); do
    [ -e "$folder" ] || [ -e "$menu" ] || break
    sleep 0.1
done
[ ! -e "$folder" ] || fail "left behind: $(find "$folder")"
[ ! -e "$menu" ] || fail "left behind: $(find "$menu")"
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\resistor-code' >/dev/null 2>&1 \
    && fail "the uninstall entry is still registered"
echo "1 passed, 0 failed"
