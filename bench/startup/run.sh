#!/usr/bin/env bash
# Start-up time and peak memory of Tabulon beside a bare Qt window, under a
# private Xvfb display. Run after building the bench preset:
#   cmake --preset bench && cmake --build --preset bench && bench/startup/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}
build=build/bench
probe=$build/bench/startup_probe

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$display_file" "${runtime:-}"' EXIT
while [ ! -s "$display_file" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$display_file")"
export QT_QPA_PLATFORM=xcb

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Medians of the start time and of the peak memory over the runs.
measure() {
    local samples
    samples=$(for _ in $(seq "$runs"); do "$probe" "$@"; done)
    echo "$(cut -d' ' -f1 <<<"$samples" | median) $(cut -d' ' -f2 <<<"$samples" | median)"
}

# One warm-up each, so that both start from a warm disk cache.
"$probe" "$build/bench/bare_window" >/dev/null
"$probe" "$build/app/tabulon" >/dev/null
read -r bare_ms bare_kib < <(measure "$build/bench/bare_window")
read -r tab_ms tab_kib < <(measure "$build/app/tabulon")

printf '%-14s %10s %14s\n' "" "start (ms)" "peak RSS (KiB)"
printf '%-14s %10s %14s\n' "bare window" "$bare_ms" "$bare_kib"
printf '%-14s %10s %14s\n' "Tabulon" "$tab_ms" "$tab_kib"
awk -v a="$tab_ms" -v b="$bare_ms" -v c="$tab_kib" -v d="$bare_kib" \
    'BEGIN {printf "%-14s %10.2f %14.2f\n", "ratio", a / b, c / d}'
