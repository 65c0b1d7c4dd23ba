#!/usr/bin/env bash
# Start-up against the least Qt Widgets program that shows one label, both on a private X
# display: time to the first frame (hyperfine, median of 40 runs) and peak memory (GNU time,
# median of 15 runs).
#   bench/startup.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
source scripts/xdisplay.sh
ensure_packages hyperfine time xvfb xauth

build=${1:-build/release}
minimal=$build/bench/startup_minimal
program=$build/bench/startup_program
[ -x "$minimal" ] && [ -x "$program" ] || { echo "Build $build first (see README)." >&2; exit 1; }

work=$(mktemp -d)
trap 'stop_private_display; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_private_display
export QT_QPA_PLATFORM=xcb

hyperfine -N --warmup 5 --runs 40 --export-csv "$work/times.csv" "$minimal" "$program" >/dev/null
median_ms() { awk -F, -v cmd="$1" '$1 == cmd { printf "%.1f", $4 * 1000 }' "$work/times.csv"; }

peak_kib() {
    for _ in $(seq 15); do /usr/bin/time -f %M "$1" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 8p
}

t_min=$(median_ms "$minimal"); t_prog=$(median_ms "$program")
m_min=$(peak_kib "$minimal"); m_prog=$(peak_kib "$program")
printf '%-18s %12s %14s\n' "" "first frame" "peak memory"
printf '%-18s %9s ms %10s KiB\n' "one label" "$t_min" "$m_min" "resistor-code" "$t_prog" "$m_prog"
awk -v a="$t_prog" -v b="$t_min" -v c="$m_prog" -v d="$m_min" \
    'BEGIN { printf "ratio              %9.2f ×  %10.2f ×\n", a / b, c / d }'
