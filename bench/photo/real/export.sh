#!/bin/bash
# Writes the real photos the manifest names as the benchmark reads them: each photo from its
# repository at the pinned commit, turned upright, converted to sRGB, scaled down to 2 MP at
# most (the line scaled with it), as an 8-bit PPM in <out>/<set>/<n>.ppm, and each set's
# truth.tsv (with the manifest's note, which says where a photo holds several resistors). The
# photos stay out of this repository; they come from a local bare copy of each repository
# (<mirrors>/<owner>+<name>/repo, as the search tool's fetch leaves them) or, where there is
# none, from a clone of GitHub into <out>/repos.
#   bench/photo/real/export.sh [out, default build/realphotos] [mirrors, default /work/.mirror] [set...]
# With sets named, only those are written.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/packages.sh
source "$here/../../../scripts/packages.sh"
ensure_packages "${REALPHOTO_PACKAGES[@]}"

out=${1:-$here/../../../build/realphotos}
mirrors=${2:-/work/.mirror}
only=" ${*:3} "
mkdir -p "$out"
out=$(cd "$out" && pwd)
manifest=$here/manifest.tsv
max_pixels=2000000
srgb=/usr/share/color/icc/ghostscript/srgb.icc

gitdir_of() { # repository commit
    local repo=$1 commit=$2 dir
    # Some local copies are clones with a work tree, their git directory one level down.
    for dir in "$mirrors/${repo/\//+}/repo" "$mirrors/${repo/\//+}/repo/.git"; do
        if [ -d "$dir" ] && git --git-dir="$dir" cat-file -e "$commit^{commit}" 2>/dev/null; then
            echo "$dir"
            return
        fi
    done
    dir=$out/repos/${repo/\//+}.git
    if [ ! -d "$dir" ]; then
        echo "cloning $repo" >&2
        git clone -q --bare "https://github.com/$repo.git" "$dir" >&2
    fi
    git --git-dir="$dir" cat-file -e "$commit^{commit}" ||
        { echo "$repo has no commit $commit" >&2; return 1; }
    echo "$dir"
}

declare -A count gitdirs
tail -n +2 "$manifest" | while IFS=$'\t' read -r set repo commit path x1 y1 x2 y2 bands note; do
    [ "$only" = "  " ] || [[ "$only" == *" $set "* ]] || continue
    key=$repo@$commit
    [ -n "${gitdirs[$key]:-}" ] || gitdirs[$key]=$(gitdir_of "$repo" "$commit")
    dir=$out/$set
    if [ -z "${count[$set]:-}" ]; then
        count[$set]=0
        mkdir -p "$dir"
        printf 'name\tset\trepository\tpath\tx1\ty1\tx2\ty2\tscale\tbands\tnote\n' >"$dir/truth.tsv"
    fi
    n=${count[$set]}
    count[$set]=$((n + 1))
    src=$dir/$n.src
    git --git-dir="${gitdirs[$key]}" show "$commit:$path" >"$src"
    # Sizes after turning upright, so that the line (drawn on the upright photo) matches.
    read -r w h < <(convert "$src" -auto-orient -format '%w %h\n' info:)
    profile=()
    [ -n "$(identify -format '%[profiles]' "$src" 2>/dev/null | grep -o icc)" ] && profile=(-profile "$srgb")
    resize=()
    read -r nw nh < <(awk -v w="$w" -v h="$h" -v m="$max_pixels" 'BEGIN {
        if (w * h <= m) { print w, h; exit }
        s = sqrt(m / (w * h)); printf "%d %d\n", int(w * s + 0.5), int(h * s + 0.5) }')
    [ "$nw" != "$w" ] && resize=(-resize "${nw}x${nh}!")
    convert "$src" -auto-orient "${profile[@]}" -colorspace sRGB -strip "${resize[@]}" \
        -depth 8 "ppm:$dir/$n.ppm"
    rm -f "$src"
    # Pixel coordinates have the first pixel's edge at 0, so a scale maps them as they are.
    awk -v OFS='\t' -v n="$n" -v set="$set" -v repo="$repo" -v path="$path" -v bands="$bands" \
        -v note="$note" \
        -v x1="$x1" -v y1="$y1" -v x2="$x2" -v y2="$y2" \
        -v w="$w" -v h="$h" -v nw="$nw" -v nh="$nh" 'BEGIN {
        fx = nw / w; fy = nh / h
        printf "%s\t%s\t%s\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%.6f\t%s\t%s\n", n, set, repo, path,
            x1 * fx, y1 * fy, x2 * fx, y2 * fy, fx, bands, note }' >>"$dir/truth.tsv"
done
for dir in "$out"/*/truth.tsv; do
    echo "$(($(wc -l <"$dir") - 1)) photos: $(dirname "$dir")"
done
