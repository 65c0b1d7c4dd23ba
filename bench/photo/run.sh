#!/bin/bash
# The photo reader's benchmark: renders the set where it is missing (tools/photoset/render.sh),
# builds bench_photo and runs it over the set.
#   bench/photo/run.sh [set folder, default build/photoset] [-v]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
set_dir=${1:-$root/build/photoset}
[ -f "$set_dir/truth.tsv" ] && [ -f "$set_dir/p299.ppm" ] || "$root/tools/photoset/render.sh" "$set_dir"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target bench_photo
build/default/bench/photo/bench_photo "$set_dir" "${@:2}"
