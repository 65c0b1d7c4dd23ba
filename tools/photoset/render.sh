#!/bin/bash
# Renders the photo test set: POV-Ray scenes from fixed seeds (photoset.py), then what a
# camera does to them as each picture's truth line says: blur, sensor noise, its own colour,
# sharpening and JPEG; and a PPM copy of each JPEG for the benchmark. The same seed gives
# the same files, byte for byte.
#   tools/photoset/render.sh [output folder, default build/photoset] [count, default 300] [seed, default 1] [size, default 480x320]
#   tools/photoset/render.sh --check   renders a few small pictures twice and compares the files;
#                                      77 where the packages are missing (it installs nothing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/packages.sh
source "$here/../../scripts/packages.sh"

if [ "${1:-}" = --check ]; then
    for pkg in "${PHOTOSET_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            { echo "$pkg is not installed: nothing checked"; exit 77; }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # Seed 4's first three pictures have noise and blur, two of them sharpening.
    "$0" "$work/a" 3 4 192x128 >/dev/null
    "$0" "$work/b" 3 4 192x128 >/dev/null
    awk -F '\t' 'NR == 1 { for (i = 1; i <= NF; ++i) c[$i] = i } NR > 1 && $c["noise"] != "0.00" { n++ }
        END { exit !n }' "$work/a/truth.tsv" || { echo "no picture with noise: seed 4 checks nothing" >&2; exit 1; }
    if ! diff -r "$work/a" "$work/b" >/dev/null; then
        echo "the same seed gave different files:" >&2
        diff -rq "$work/a" "$work/b" >&2 || true
        exit 1
    fi
    # A renderer that wrote one picture every time would pass the comparison above.
    distinct=$(md5sum "$work"/a/*.jpg | cut -d' ' -f1 | sort -u | wc -l)
    [ "$distinct" -eq 3 ] || { echo "only $distinct different pictures of 3" >&2; exit 1; }
    echo "same seed, same files"
    exit 0
fi

ensure_packages "${PHOTOSET_PACKAGES[@]}"

out=${1:-$here/../../build/photoset}
count=${2:-300}
seed=${3:-1}
mkdir -p "$out"
out=$(cd "$out" && pwd)
size=${4:-480x320}
width=${size%x*} height=${size#*x}
python3 "$here/photoset.py" "$out" --count "$count" --seed "$seed" --width "$width" --height "$height"

# One picture, from its truth line's fields by name.
one() {
    local -A t
    local i=0 name fields
    IFS=$'\t' read -r -a fields <<<"$1"
    for name in $columns; do
        t[$name]=${fields[$i]}
        i=$((i + 1))
    done
    name=${t[name]}
    cd "$out"
    # No jitter anywhere, and one thread: POV-Ray's jitter is random from run to run.
    povray "+I$name.pov" "+O$name.png" +W"$width" +H"$height" +A0.2 +AM2 +R2 -J +WT1 -D +Q9 \
        2>"$name.log" || { cat "$name.log" >&2; return 1; }
    local camera=()
    case ${t[blurkind]} in
    gauss) camera+=(-gaussian-blur "0x${t[blur]}") ;;
    defocus) camera+=(-define convolve:scale='!' -morphology Convolve "Disk:${t[blur]}") ;;
    motion) camera+=(-motion-blur "0x${t[blur]}+${t[blurangle]}") ;;
    esac
    [ "${t[noise]}" != 0.00 ] && camera+=(-seed "${t[noiseseed]}" -attenuate "${t[noise]}" +noise Gaussian)
    [ "${t[saturation]}" != 100 ] && camera+=(-modulate "100,${t[saturation]},100")
    [ "${t[sharpen]}" != 0.00 ] && camera+=(-unsharp "0x1.2+${t[sharpen]}+0.01")
    convert "$name.png" "${camera[@]}" -sampling-factor 2x2 -quality "${t[quality]}" -strip \
        "$name.jpg"
    convert "$name.jpg" -strip "$name.ppm"
    rm -f "$name.png" "$name.log"
}
export -f one
export out
export width height
columns=$(head -n 1 "$out/truth.tsv" | tr '\t' ' ')
export columns

start=$(date +%s)
# Two renders at once, one thread each: the machine is shared. ImageMagick keeps to one
# thread too, so that its noise does not depend on how rows are shared among threads.
tail -n +2 "$out/truth.tsv" | MAGICK_THREAD_LIMIT=1 xargs -P 2 -n 1 -d '\n' \
    bash -c 'one "$1"' _
echo "$count pictures in $(($(date +%s) - start)) s: $out"
