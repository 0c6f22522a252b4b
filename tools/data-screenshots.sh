#!/usr/bin/env bash
# Takes the README's screenshots of a data file opened: the variables dialog
# and the Analysis window of the 20 x 15 table it gives, in a private X
# display with a window manager.
#
#   tools/data-screenshots.sh [PROGRAM]
#
# PROGRAM defaults to build/dev/app/tabulon (built when missing). Writes
# doc/variables-dialog.png and doc/analysis-window-file.png. Needs Xvfb,
# openbox, xdotool and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/dev/app/tabulon}
if [ ! -x "$program" ]; then
    cmake --preset dev >/dev/null && cmake --build --preset dev --target tabulon
fi
for tool in Xvfb openbox xdotool /usr/bin/import; do
    command -v "$tool" >/dev/null || { echo "data-screenshots.sh: $tool is missing" >&2; exit 1; }
done

run_dir=$(mktemp -d)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$run_dir"
}
trap finish EXIT

# Sales records: a product (15) and a region (20) a line, with a count.
awk 'BEGIN { srand(7); print "product,region,units";
             for (p = 1; p <= 15; ++p) for (r = 1; r <= 20; ++r)
                 printf "Product %c,Region %02d,%d\n", 64 + p, r, 5 + int(rand() * 40) + (p % 5 == r % 5 ? 30 : 0) }' \
    >"$run_dir/sales.csv"

exec 3> >(cat >"$run_dir/display")
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$run_dir/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$run_dir/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

export XDG_RUNTIME_DIR=$run_dir QT_QPA_PLATFORM=xcb
"$program" >"$run_dir/program.log" 2>&1 &
pids+=($!)

window() {  # the id of the visible window with that exact title
    for _ in $(seq 200); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"; return
        fi
        sleep 0.05
    done
    echo "data-screenshots.sh: no window named $1" >&2
    exit 1
}

splash=$(window Tabulon)
xdotool windowfocus --sync "$splash" key space
sleep 1
main=$(window Tabulon)
xdotool windowfocus --sync "$main" key ctrl+o
dialog=$(window Open)
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 10 "$run_dir/sales.csv"
xdotool key Return
variables=$(window "Choose Variables")
xdotool windowmove --sync "$variables" 20 20 windowfocus --sync "$variables"
# The weight: the units each line stands for.
sleep 0.5
xdotool key alt+w Down
sleep 0.5
/usr/bin/import -window "$variables" doc/variables-dialog.png
xdotool key Return
analysis=$(window Analysis)
xdotool windowmove --sync "$analysis" 20 20 windowfocus --sync "$analysis"
sleep 2
/usr/bin/import -window "$analysis" doc/analysis-window-file.png
echo "wrote doc/variables-dialog.png and doc/analysis-window-file.png"
