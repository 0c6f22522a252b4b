#!/usr/bin/env bash
# Start-up time (to the first window's map and to its first complete frame)
# and peak memory of Tabulon beside a bare Qt window, under a private Xvfb
# display. Run after building the bench preset:
#   cmake --preset bench && cmake --build --preset bench && bench/startup/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/timing.sh
runs=${1:-15}
build=build/bench
probe=$build/bench/startup_probe

# -noreset: a program that ends would otherwise reset the server while the
# next one connects.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$display_file" "${runtime:-}"' EXIT
while [ ! -s "$display_file" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$display_file")"
export QT_QPA_PLATFORM=xcb

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime

# The three programs take turns, run after run, so that a busy moment of the
# machine falls on all of them alike; then the medians of the time to the
# first map, to the first complete frame and of the peak memory.
programs=("$build/bench/bare_window" "$build/bench/bare_window --text" "$build/app/tabulon")
samples=()
for program in "${programs[@]}"; do "$probe" $program >/dev/null; done  # a warm disk cache for all
for _ in $(seq "$runs"); do
    for i in "${!programs[@]}"; do
        samples[i]+="$("$probe" ${programs[i]})"$'\n'
    done
done
column() { grep . <<<"${samples[$1]}" | cut -d' ' -f"$2" | median; }
read -r bare_map bare_frame bare_kib bare_cpu <<<"$(column 0 1) $(column 0 2) $(column 0 3) $(column 0 4)"
read -r text_map text_frame text_kib text_cpu <<<"$(column 1 1) $(column 1 2) $(column 1 3) $(column 1 4)"
read -r tab_map tab_frame tab_kib tab_cpu <<<"$(column 2 1) $(column 2 2) $(column 2 3) $(column 2 4)"

row() { printf '%-24s %10s %12s %16s %10s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
row "" "map (ms)" "frame (ms)" "peak RSS (KiB)" "CPU (ms)"
row "bare window" "$bare_map" "$bare_frame" "$bare_kib" "$bare_cpu"
row "bare window with text" "$text_map" "$text_frame" "$text_kib" "$text_cpu"
row "Tabulon" "$tab_map" "$tab_frame" "$tab_kib" "$tab_cpu"
row "ratio to bare" "$(ratio "$tab_map" "$bare_map")" "$(ratio "$tab_frame" "$bare_frame")" \
    "$(ratio "$tab_kib" "$bare_kib")" "$(ratio "$tab_cpu" "$bare_cpu")"
row "ratio to bare with text" "$(ratio "$tab_map" "$text_map")" "$(ratio "$tab_frame" "$text_frame")" \
    "$(ratio "$tab_kib" "$text_kib")" "$(ratio "$tab_cpu" "$text_cpu")"
