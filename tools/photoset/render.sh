#!/bin/bash
# Renders the photo test set: POV-Ray scenes from fixed seeds, then blur, noise and JPEG as
# each picture's truth line says, and a PPM copy of each JPEG for the benchmark.
#   tools/photoset/render.sh [output folder, default build/photoset] [count, default 300] [seed, default 1]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/packages.sh
source "$here/../../scripts/packages.sh"
ensure_packages "${PHOTOSET_PACKAGES[@]}"

out=${1:-$here/../../build/photoset}
count=${2:-300}
seed=${3:-1}
mkdir -p "$out"
out=$(cd "$out" && pwd)
python3 "$here/photoset.py" "$out" --count "$count" --seed "$seed"

one() {
    local name=$1 blur=$2 noise=$3 quality=$4 spoil=()
    cd "$out"
    povray "+I$name.pov" "+O$name.png" +W480 +H320 +A0.3 -D +Q9 2>"$name.log" ||
        { cat "$name.log" >&2; return 1; }
    [ "$blur" != 0 ] && spoil+=(-gaussian-blur "0x$blur")
    [ "$noise" != 0 ] && spoil+=(-attenuate "$noise" +noise Gaussian)
    convert "$name.png" "${spoil[@]}" -quality "$quality" "$name.jpg"
    convert "$name.jpg" "$name.ppm"
    rm -f "$name.png" "$name.log"
}
export -f one
export out

start=$(date +%s)
# At most two renders at once: the machine is shared.
tail -n +2 "$out/truth.tsv" | cut -f1,12,13,14 | xargs -P 2 -L 1 bash -c 'one "$@"' _
echo "$count pictures in $(($(date +%s) - start)) s: $out"
