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
source tools/x_session.sh
need_tools Xvfb openbox xdotool /usr/bin/import
start_x_session "$((1920 * scale))" "$((1080 * scale))" "$scale" "$program"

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
