#!/usr/bin/env bash
# What cpack makes in a Windows build, as a Windows user meets it. The ZIP holds the one .exe and
# the Russian README; the NSIS installer is built for the program's machine and carries its
# version; both come out byte for byte the same when packed again. Where the installer can run,
# it runs under Wine in a fresh prefix: it speaks Russian to an English Windows, installs
# silently into the Program Files of its own kind, with its shortcuts and its uninstall entry in
# its own registry view, and its uninstaller removes all of it again.
# Its pages, read through WINDOWTEXTS (windowtexts.cpp), name the program as Russian does.
#   package_check.sh BUILD_DIR x86_64|i686 WINDOWTEXTS.exe
set -euo pipefail
build=$1 machine=$2 texts=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/xdisplay.sh"
source "$here/../../scripts/xwindows.sh"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix HOME=$work/prefix/home
# The prefix's server is waited for, not only told to end: a prefix made next may get this
# one's inode, which names the server's socket.
cleanup() {
    [ ! -e "$WINEPREFIX" ] || { /usr/lib/wine/wineserver -k && /usr/lib/wine/wineserver -w; } 2>/dev/null || true
    stop_private_display
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

setting() { awk -F'"' "/^set\\($1 / {print \$2}" "$build/CPackConfig.cmake"; }
version=$(setting CPACK_PACKAGE_VERSION)
vendor=$(setting CPACK_PACKAGE_VENDOR)
product=$(setting CPACK_NSIS_PACKAGE_NAME)
case $machine in
x86_64) system=win64 format='PE32+ executable (GUI) x86-64' ;;
i686) system=win32 format='PE32 executable (GUI) Intel 80386' ;;
esac
name=resistor-code-$version-$system

# The packages get the release time: SOURCE_DATE_EPOCH, else the last commit's, else 2000-01-01.
if [ -n "${SOURCE_DATE_EPOCH-}" ]; then
    released=$SOURCE_DATE_EPOCH
else
    released=$(git -C "$here/../.." log -1 --format=%ct 2>/dev/null) || released=946684800
fi
released=$((released / 2 * 2)) # the installer keeps times to two seconds, so all packages do
# zipinfo -T: an entry's time as yyyymmdd.hhmmss.
zip_times() { TZ=UTC zipinfo -T "$1" | awk '$NF ~ /\.(exe|txt)$/ {print $(NF-1)}' | sort -u; }
date_of() { TZ=UTC date -d "@$1" +%Y%m%d.%H%M%S; }

# Packed twice, in other folders, in another time zone and a second apart, so the staged files
# have other change times: the same bytes.
(cd "$build" && cpack -G "ZIP;NSIS" -B "$work/packages" >/dev/null)
sleep 1
(cd "$build" && TZ=XYZ-14 cpack -G "ZIP;NSIS" -B "$work/again" >/dev/null)
zip=$work/packages/$name.zip
installer=$work/packages/$name.exe
[ -f "$zip" ] && [ -f "$installer" ] || fail "cpack made: $(ls "$work/packages")"
cmp "$zip" "$work/again/$name.zip" || fail "the ZIP differs when packed again"
cmp "$installer" "$work/again/$name.exe" || fail "the installer differs when packed again"
[ "$(zip_times "$zip")" = "$(date_of "$released")" ] || fail "the ZIP's times: $(zip_times "$zip")"
(cd "$build" && SOURCE_DATE_EPOCH=1700000000 cpack -G ZIP -B "$work/dated" >/dev/null)
[ "$(zip_times "$work/dated/$name.zip")" = 20231114.221320 ] \
    || fail "with SOURCE_DATE_EPOCH, the ZIP's times: $(zip_times "$work/dated/$name.zip")"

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
# The installer's version resource, as Explorer's Details tab shows it. Its strings are UTF-16:
# read as such, each value is the line after its key's.
objcopy=$machine-w64-mingw32-objcopy
"$objcopy" -O binary --only-section=.rsrc "$installer" "$work/rsrc" || fail "no resources in the installer"
{ iconv -c -f UTF-16LE -t UTF-8 "$work/rsrc" || true; } | tr -s '\0' '\n' >"$work/rsrc.txt"
resource() { awk -v key="$1" 'found {print; exit} $0 ~ key "$" {found = 1}' "$work/rsrc.txt"; }
for pair in "ProductName=$product" "ProductVersion=$version" "FileVersion=$version" \
    "CompanyName=$vendor" "FileDescription=Установка программы «$product»"; do
    [ "$(resource "${pair%%=*}")" = "${pair#*=}" ] || fail "the installer's ${pair%%=*} is '$(resource "${pair%%=*}")'"
done
# The numbers (VS_FIXEDFILEINFO: signature, structure version, then file and product version):
# 1.0.0 as 1.0.0.0.
IFS=. read -r major minor patch <<<"$version"
le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
numbers=$(le32 $((major << 16 | minor)))$(le32 $((patch << 16)))
fixed=$(od -An -v -tx1 "$work/rsrc" | tr -d ' \n' | grep -o 'bd04effe.\{40\}' | head -n 1) || true
[ "${fixed:16}" = "$numbers$numbers" ] || fail "the installer's version numbers: ${fixed:-none}"

# The 64-bit installer runs wherever Wine does. The 32-bit one needs 32-bit Wine, and a kernel
# that runs 32-bit code; then the 64-bit loader hands it over.
runs_32bit() {
    if [ -x "$here/../../scripts/runs32bit.sh" ]; then
        "$here/../../scripts/runs32bit.sh"
        return
    fi
    # A static i386 program that only calls exit(42): ELF header, one program header, the code.
    local elf=$work/exit42 status=0
    local header='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00'
    header+='\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00'
    header+='\x00\x00\x00\x00\x00\x00'
    local segment='\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00'
    segment+='\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'
    local code='\x31\xc0\x40\x6a\x2a\x5b\xcd\x80\x00\x00\x00\x00' # eax=1, ebx=42, int 0x80
    # shellcheck disable=SC2059 # the escapes are the bytes
    printf "$header$segment$code" >"$elf"
    chmod +x "$elf"
    "$elf" 2>/dev/null || status=$?
    [ "$status" = 42 ]
}
if [ "$machine" = i686 ] && ! { [ -x /usr/lib/wine/wine ] && runs_32bit; }; then
    echo "the 32-bit installer was built and inspected; 32-bit Wine cannot run it on this machine"
    echo "1 passed, 0 failed"
    exit 0
fi

# The user's Windows speaks English: Wine takes C as US English. UTF-8, for the file names in
# Russian (C.UTF-8 is in every glibc; a locale that is not installed leaves Wine only ASCII).
# Every Wine process here has the one locale: one started with another would set the user's
# settings to that for all.
wine() { LC_ALL=C.UTF-8 /usr/lib/wine/wine64 "$@"; }
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
mkdir -p "$HOME"
start_private_display || fail "no virtual display"
wine wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot could not make a prefix: $(tail -n 5 "$work/wineboot.log")"

# A window's caption, once it is the one wanted; else, after a while, what it is instead.
caption_of() { # CLASS CAPTION
    local id
    window_titled "$1" "$2" 30 >/dev/null && return 0
    id=$(window_titled "$1" '?*' 1) || { echo "no window"; return 1; }
    echo "'$(window_caption "$id")'"
    return 1
}

# What a window's controls show, once one of them is the text wanted (a page is being laid
# out, or the next one is on its way); else, after a while, what they show instead. Any text
# that names the program in a sentence gives the name in quotes: the Russian language file
# would put it in bare, in the nominative, whatever the case the sentence needs. The name alone
# (the Start menu's folder) or with the version (at the foot of each page) is no sentence.
page_shows() { # CAPTION TEXT
    local shown= line deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shown=$(wine "$texts" "$1" 2>/dev/null | tr -d '\r') || true
        grep -qxF -- "$2" <<<"$shown" && break
        sleep 0.2
    done
    grep -qxF -- "$2" <<<"$shown" || { echo "no \"$2\" in: $shown"; return 1; }
    while IFS= read -r line; do
        [[ $line == *"$product"* ]] || continue
        line=${line% } # NSIS leaves a space between the foot's text and its line
        [ "$line" = "$product" ] || [ "$line" = "$product $version" ] || [[ $line == *"«$product»"* ]] \
            || { echo "the name bare in: $line"; return 1; }
    done <<<"$shown"
}

# Started as a user starts it, the installer still speaks Russian and gives its version, with
# the name in quotes after the word that the sentence needs, in its caption and on its pages,
# up to the last, which offers to start the program. It installs on the way; the silent
# install below goes over it.
setup_caption="Установка программы «$product» $version"
wine "$installer" >/dev/null 2>&1 &
installer_pid=$!
shown=$(caption_of "$name.exe" "$setup_caption") || fail "the installer's caption: $shown"
expect_page() { # NAME TEXT
    shown=$(page_shows "$setup_caption" "$2") || fail "the installer's $1 page: $shown"
}
expect_page first "Мастер установит на ваш компьютер программу «$product» $version.||\
Перед началом установки рекомендуется закрыть все работающие приложения. Это позволит \
программе установки обновить системные файлы без перезагрузки компьютера.||\
Нажмите кнопку \"Далее\" для продолжения."
xdotool key Return
expect_page folder "Выберите папку для установки программы «$product»."
# "Обзор", a Tab from the path, opens the system's folder dialog (in the system's language),
# which asks in Russian too. Escape closes it, and the path takes the focus again.
xdotool key Tab space
shown=$(page_shows "Browse for Folder" "Укажите папку для установки программы «$product»:") \
    || fail "the folder dialog: $shown"
xdotool key Escape
deadline=$((SECONDS + 30))
while wine "$texts" "Browse for Folder" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Escape left the folder dialog open"
    sleep 0.2
done
xdotool key shift+Tab Return
expect_page "Start menu" "Выберите папку в меню \"Пуск\" для размещения ярлыков программы."
xdotool key Return
expect_page last "Установка программы «$product» выполнена.||\
Нажмите кнопку \"Готово\" для выхода из программы установки."
expect_page last "Запустить программу"
/usr/lib/wine/wineserver -k
wait "$installer_pid" || true

# A 32-bit installer on a 64-bit Windows goes to the 32-bit Program Files and registry view:
# Wow6432Node, to a 64-bit reader such as this reg.exe. Every other one goes to the system's own
# and stays out of the other, where there is one. Wine's 32-bit prefix has no Program Files
# (x86); its 64-bit one has, even without 32-bit Wine, but then the 32-bit installer never runs.
programs='Program Files' software='HKLM\Software'
others=('Program Files (x86)' 'HKLM\Software\Wow6432Node')
if [ "$machine" = i686 ]; then
    others=()
    if [ -d "$WINEPREFIX/drive_c/Program Files (x86)" ]; then
        programs='Program Files (x86)' software='HKLM\Software\Wow6432Node'
        others=('Program Files' 'HKLM\Software')
    fi
fi
uninstall_key='Microsoft\Windows\CurrentVersion\Uninstall\resistor-code'
registered() { wine reg query "$1" 2>/dev/null | tr -d '\r'; }

# Installed silently, as an administrator would: for all users.
wine "$installer" /S || fail "the installer failed"
folder="$WINEPREFIX/drive_c/$programs/Resistor Code"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product"
shortcut="$menu/$product.lnk"
for file in "$folder/resistor-code.exe" "$folder/README.txt" "$folder/Uninstall.exe" "$shortcut" \
    "$menu/Удалить программу.lnk"; do
    [ -f "$file" ] || fail "not installed: ${file#"$WINEPREFIX/"} (Program Files holds: $(ls "$WINEPREFIX"/drive_c/Program*))"
done
[ ${#others[@]} = 0 ] || [ ! -e "$WINEPREFIX/drive_c/${others[0]}/Resistor Code" ] || fail "installed into ${others[0]} too"
cmp -s "$folder/resistor-code.exe" "$program" \
    || fail "the installed program differs from the packed one: $(cmp -l "$folder/resistor-code.exe" "$program" | head -5)"
[ "$(stat -c %Y "$folder/resistor-code.exe")" = "$released" ] || fail "the installed program's time: $(stat -c %y "$folder/resistor-code.exe")"
strings -a "$shortcut" | grep -qxF "C:\\$programs\\Resistor Code\\resistor-code.exe" \
    || fail "the shortcut does not start the installed program: $(strings -a "$shortcut")"

entry=$(registered "$software\\$uninstall_key") || fail "no uninstall entry under $software"
grep -q "DisplayVersion *REG_SZ *$version\$" <<<"$entry" || fail "the uninstall entry: $entry"
size=$(awk '$1 == "EstimatedSize" && $2 == "REG_DWORD" {print $3}' <<<"$entry")
bytes=$(cat "$folder"/* | wc -c)
[ -n "$size" ] && [ $((size)) -ge $((bytes / 1024 - 1)) ] && [ $((size)) -le $((bytes / 1024 + 1)) ] \
    || fail "EstimatedSize ${size:-missing}, for $bytes bytes installed"
[ ${#others[@]} = 0 ] || ! registered "${others[1]}\\$uninstall_key" >/dev/null || fail "an uninstall entry under ${others[1]} too"
registered "$software\\$vendor\\resistor-code" >/dev/null || fail "no key under $software\\$vendor"

# So does the uninstaller, on its first page: one of Modern UI's, which add a space to the
# caption. It hands over to a copy of itself in Temp, of another name.
wine "$folder/Uninstall.exe" >/dev/null 2>&1 &
uninstaller_pid=$!
uninstall_caption="Удаление программы «$product» $version"
shown=$(caption_of . "$uninstall_caption") || fail "the uninstaller's caption: $shown"
shown=$(page_shows "$uninstall_caption" "Программа «$product» будет удалена с вашего компьютера. \
Нажмите кнопку \"Удалить\", чтобы удалить программу.") || fail "the uninstaller's first page: $shown"
/usr/lib/wine/wineserver -k
wait "$uninstaller_pid" || true

# The uninstaller hands over to a copy of itself in Temp: the server ends once that has done.
wine "$folder/Uninstall.exe" /S || fail "the uninstaller failed"
/usr/lib/wine/wineserver -w
[ ! -e "$folder" ] || fail "left behind: $(find "$folder")"
[ ! -e "$menu" ] || fail "left behind: $(find "$menu")"
! registered "$software\\$uninstall_key" >/dev/null || fail "the uninstall entry is still registered"
! registered "$software\\$vendor" >/dev/null || fail "left behind: $software\\$vendor"
echo "1 passed, 0 failed"
