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
# What the binary does not name: the window's font and Qt's Russian texts.
for package in fonts-liberation qt6-translations-l10n; do
    grep -qE "(^|, )$package(,|$)" <<<"$depends" || fail "Depends does not name $package: $depends"
done

# What dpkg would put in place, unpacked into a scratch root rather than installed: a test
# leaves the host as it found it.
[ "$(dpkg-deb -f "$deb" Package)" = resistor-code ] || fail "the package is not named resistor-code"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] \
    || fail "the package is not built for $(dpkg --print-architecture)"
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" {print $6}')
[ -z "$owners" ] || fail "not owned by root: $owners"
dpkg-deb -x "$deb" "$work/root"
while read -r path; do
    case $path in
    usr/bin/*)
        [ -x "$work/root/$path" ] || fail "$path is not executable"
        file "$work/root/$path" | grep -q 'ELF.*, stripped' || fail "$path is not a stripped program"
        ;;
    *)
        cmp -s "$work/root/$path" "$work/stage/$path" || fail "$path differs from the installed one"
        [ "$(stat -c %a "$work/root/$path")" = 644 ] || fail "$path is not mode 644"
        ;;
    esac
done <<<"$expected"
echo "1 passed, 0 failed"
