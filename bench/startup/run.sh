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

# One warm-up each, so that all start from a warm disk cache.
"$probe" "$build/bench/bare_window" >/dev/null
"$probe" "$build/bench/bare_window" --text >/dev/null
"$probe" "$build/app/tabulon" >/dev/null
read -r bare_ms bare_kib < <(measure "$build/bench/bare_window")
read -r text_ms text_kib < <(measure "$build/bench/bare_window" --text)
read -r tab_ms tab_kib < <(measure "$build/app/tabulon")

row() { printf '%-22s %10s %14s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
row "" "start (ms)" "peak RSS (KiB)"
row "bare window" "$bare_ms" "$bare_kib"
row "bare window with text" "$text_ms" "$text_kib"
row "Tabulon" "$tab_ms" "$tab_kib"
row "ratio to bare" "$(ratio "$tab_ms" "$bare_ms")" "$(ratio "$tab_kib" "$bare_kib")"
row "ratio to bare with text" "$(ratio "$tab_ms" "$text_ms")" "$(ratio "$tab_kib" "$text_kib")"
