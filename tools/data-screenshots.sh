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
source tools/x_session.sh
need_tools Xvfb openbox xdotool /usr/bin/import
start_x_session 1920 1080 1 "$program"

# Sales records: a product (15) and a region (20) a line, with a count.
awk 'BEGIN { srand(7); print "product,region,units";
             for (p = 1; p <= 15; ++p) for (r = 1; r <= 20; ++r)
                 printf "Product %c,Region %02d,%d\n", 64 + p, r, 5 + int(rand() * 40) + (p % 5 == r % 5 ? 30 : 0) }' \
    >"$run_dir/sales.csv"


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
