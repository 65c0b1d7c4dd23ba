#!/usr/bin/env bash
# What `cmake --install` and the Debian package put in place, and that both are valid.
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

id=org.example.ResistorCode
expected=$(sort <<EOF_FILES
usr/bin/resistor-code
usr/share/applications/$id.desktop
usr/share/icons/hicolor/128x128/apps/$id.png
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/32x32/apps/$id.png
usr/share/icons/hicolor/48x48/apps/$id.png
usr/share/icons/hicolor/64x64/apps/$id.png
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/metainfo/$id.metainfo.xml
EOF_FILES
)

# Staged install.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
staged=$(cd "$work/stage" && find . -type f -printf '%P\n' | sort)
[ "$staged" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$staged") || true)"
desktop-file-validate "$work/stage/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$work/stage/usr/share/metainfo/$id.metainfo.xml"
for size in 32 48 64 128 256; do
    file "$work/stage/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size" \
        || fail "the ${size}x$size icon is not a $size x $size PNG"
done

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort)
[ "$packed" = "$expected" ] || fail "packaged files differ:
$(diff <(echo "$expected") <(echo "$packed") || true)"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends was not worked out from the binary: $depends"

# Installing it for real needs root, and must not touch a copy the user installed.
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the package was built and checked, not installed"
elif dpkg-query -W -f='${Status}' resistor-code 2>/dev/null | grep -q 'install ok installed'; then
    echo "resistor-code is installed on this machine already: not installing over it"
else
    dpkg -i "$deb" >/dev/null
    trap 'dpkg -r resistor-code >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
    [ -x /usr/bin/resistor-code ] || fail "dpkg -i did not install the program"
    dpkg -L resistor-code | grep -q "/usr/share/applications/$id.desktop" || fail "dpkg -L lacks the desktop entry"
    dpkg -r resistor-code >/dev/null
    [ ! -e /usr/bin/resistor-code ] || fail "dpkg -r left the program behind"
fi
echo "1 passed, 0 failed"
