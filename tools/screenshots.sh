#!/usr/bin/env bash
# Takes the README's screenshots: the main window with a table calculated and
# the Analysis window beside it, in a private X display with a window manager.
#
#   tools/screenshots.sh [PROGRAM] [SCALE]
#
# PROGRAM defaults to build/dev/app/tabulon (built when missing); SCALE, the
# Qt scale factor, to 1. Writes doc/main-window.png and doc/analysis-window.png,
# or doc/*@2x.png for a scale of 2. Needs Xvfb, openbox, xdotool and
# ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/dev/app/tabulon}
scale=${2:-1}
suffix=$([ "$scale" = 1 ] && echo "" || echo "@${scale}x")
if [ ! -x "$program" ]; then
    cmake --preset dev >/dev/null && cmake --build --preset dev --target tabulon
fi
for tool in Xvfb openbox xdotool /usr/bin/import; do
    command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done

run_dir=$(mktemp -d)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$run_dir"
}
trap finish EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec 3> >(cat >"$run_dir/display")
Xvfb -displayfd 3 -screen 0 "$((1920 * scale))x$((1080 * scale))x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$run_dir/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$run_dir/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

export XDG_RUNTIME_DIR=$run_dir QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale
"$program" >"$run_dir/program.log" 2>&1 &
pids+=($!)

window() {  # the id of the visible window with that exact title
    for _ in $(seq 200); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"; return
        fi
        sleep 0.05
    done
    echo "screenshots.sh: no window named $1" >&2
    exit 1
}

splash=$(window Tabulon)
xdotool windowfocus --sync "$splash" key space
sleep 1
main=$(window Tabulon)
xdotool windowmove --sync "$main" $((20 * scale)) $((20 * scale)) windowfocus --sync "$main"

# Smokers by age group: three rows of counts, typed row by row with Tab.
table=("52 38 24 11" "41 45 39 30" "18 29 47 61")
for row in "${table[@]}"; do
    cells=0
    for count in $row; do
        xdotool type --delay 20 "$count"
        xdotool key Tab
        cells=$((cells + 1))
    done
    for _ in $(seq $((10 - cells))); do xdotool key Tab; done
done
# On through the empty cells to Calculate.
for _ in $(seq $((100 - 10 * ${#table[@]}))); do xdotool key Tab; done
xdotool key space
sleep 1.5
/usr/bin/import -window "$main" "doc/main-window$suffix.png"

xdotool key ctrl+r
analysis=$(window Analysis)
xdotool windowmove --sync "$analysis" $((20 * scale)) $((20 * scale)) windowfocus --sync "$analysis"
sleep 2
/usr/bin/import -window "$analysis" "doc/analysis-window$suffix.png"
echo "wrote doc/main-window$suffix.png and doc/analysis-window$suffix.png"
