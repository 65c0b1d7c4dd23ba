# Sourced by run.sh and test.sh: installs the Debian packages that are missing, and only those.

ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# What building needs; pugixml reads the form for the Win32 window's table.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libxcb1-dev libpugixml-dev)
# The window's font: metric-close to the one it was laid out with, with Cyrillic letters.
# Qt's Wayland plugin, for a Wayland session with no X server. Qt's own texts in Russian: the
# file dialog, the edit fields' menus.
RUN_PACKAGES=(fonts-liberation qt6-wayland qt6-translations-l10n)
# run.sh with no display that answers: a virtual display with its own cookie, a window manager
# for title bars, xdotool to see the window open, and a VNC server to reach it.
PRIVATE_DISPLAY_PACKAGES=(xvfb xauth x11-utils xdotool openbox x11vnc)
# The tests: a virtual display, keyboard input and screenshots, xclip as an owner of the
# clipboard; checking and packaging the installed files; locales made for the tests, and the
# font of a machine without the window's.
TEST_PACKAGES=(xvfb xauth xdotool x11-utils xclip imagemagick desktop-file-utils appstream dpkg-dev
    file valgrind locales fonts-dejavu-core)
# The photo test set: the renderer, and ImageMagick for blur, noise, JPEG and PPM; the tests
# check that one seed gives the same pictures.
PHOTOSET_PACKAGES=(povray imagemagick python3)
# The real photos: git to take them from their repositories, ImageMagick and its sRGB profile
# (libgs-common) to convert them.
REALPHOTO_PACKAGES=(git imagemagick libgs-common)
# The fuzzer: clang and its libFuzzer runtime, of the same version (the fuzz preset names it).
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The Windows builds: the mingw-w64 cross compilers, Wine to run the 64-bit programs, makensis
# for the installer, unzip to look into the ZIP.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 nsis unzip)

# 32-bit Wine, for the 32-bit Windows build's tests, where the kernel runs 32-bit code; apt
# sees wine32:i386 only once i386 is a foreign architecture. Elsewhere it says so in one line.
ensure_wine32() {
    if ! "$(dirname "${BASH_SOURCE[0]}")/runs32bit.sh"; then
        echo "32-bit code does not run on this kernel: the 32-bit Windows program is built and inspected only"
        return 0
    fi
    local foreign
    foreign=$(dpkg --print-foreign-architectures)
    if ! grep -qx i386 <<<"$foreign"; then
        local sudo=()
        if [ "$(id -u)" -ne 0 ]; then
            command -v sudo >/dev/null || { echo "Need root or sudo to add the i386 architecture" >&2; return 1; }
            sudo=(sudo)
        fi
        echo "Adding the i386 architecture, for wine32"
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    ensure_packages wine32:i386
}
