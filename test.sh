#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh          the normal build, a 30-second run of the fuzzer (clang), then the Windows
#                      builds tested under Wine (the 32-bit one only built and inspected where the
#                      kernel runs no 32-bit code)
#   ./test.sh asan     the suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh PRESET   one build: default, asan, fuzz, windows-x64 or windows-x86
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" \
    "${PHOTOSET_PACKAGES[@]}" \
    "${WINDOWS_PACKAGES[@]}"
if [ $# -eq 0 ] || [ "$1" = windows-x86 ]; then
    ensure_wine32
fi

# The tests that did not run, each with the reason it gave (CTest's summary names them only).
skip_reasons() {
    [ -f "$1" ] || return 0
    awk '
        /<testcase / {
            match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7)
            skipped = 0; inside = 0; first = ""; skips = ""
        }
        /<skipped/ { skipped = 1 }
        /<system-out>/ { inside = 1; sub(/.*<system-out>/, "") }
        inside {
            line = $0; sub(/<\/system-out>.*/, "", line)
            if (line ~ /^SKIP/) skips = skips "\n    " line
            else if (first == "" && line != "") first = line
        }
        /<\/system-out>/ { inside = 0 }
        /<\/testcase>/ && skipped { printf "skipped: %s%s\n", name, skips != "" ? skips : "\n    " first }
    ' "$1"
}

run_preset() {
    cmake --preset "$1"
    cmake --build --preset "$1"
    ctest --preset "$1" --output-junit "$PWD/build/$1/ctest.xml"
    skip_reasons "build/$1/ctest.xml"
}

if [ $# -eq 0 ]; then
    run_preset default
    run_preset fuzz
    run_preset windows-x64
    run_preset windows-x86
else
    run_preset "$1"
fi
