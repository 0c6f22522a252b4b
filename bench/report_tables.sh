#!/usr/bin/env bash
# The default report of each table of bench/fisher_tables.tsv and of the
# grid-sized tables below, one tabulon-report run each: wall-clock and CPU
# seconds, peak resident memory (/usr/bin/time -v), and how Fisher's test
# went.
#   bench/report_tables.sh [PROGRAM] [RUNS]
# PROGRAM: an optimised tabulon-report (build/bench/cli/tabulon-report, from
# the bench preset); RUNS: runs of each table (3), of which the one of median
# wall-clock time is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh
start_timing_program "$@"
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian: apt install time)"; exit 1; }

# name<TAB>rows<TAB>counts: the benchmark's tables, then the grid-sized ones.
grep -v '^#' bench/fisher_tables.tsv | tail -n +2 >"$work/tables"
awk 'BEGIN {
    OFS = "\t"
    counts = ""  # 11 x 11, (i j mod 7) + 1: more rows and columns than the enumeration takes
    for (i = 1; i <= 11; ++i) for (j = 1; j <= 11; ++j) counts = counts (counts == "" ? "" : ",") (i * j % 7 + 1)
    print "11x11 (i j mod 7) + 1", 11, counts
    print "5x5 of the window tests", 5, "10,20,30,40,50,50,40,30,20,10,15,25,35,45,55,5,15,25,35,45,30,30,30,30,30"
    print "10x10 p near .003", 10, "10,9,5,4,12,7,11,4,15,6,4,7,17,9,5,8,17,6,10,6,10,8,4,3,11,3,8,9,5,16,13,9,5,4,7,11,9,6,8,11,7,9,14,6,10,5,5,9,13,5,15,3,7,13,5,10,4,8,10,11,8,7,18,7,8,12,11,13,10,13,6,10,6,13,7,6,13,11,19,11,10,13,8,6,5,7,7,7,8,9,18,7,11,12,17,9,9,10,10,7"
    counts = ""  # 9999 on the diagonal, 1000 + 37 r + 11 c elsewhere
    for (r = 1; r <= 10; ++r) for (c = 1; c <= 10; ++c) counts = counts (counts == "" ? "" : ",") (r == c ? 9999 : 1000 + 37 * r + 11 * c)
    print "10x10 heavy diagonal", 10, counts
    counts = ""  # the full grid of four-digit counts, n = 760,850
    for (i = 0; i < 100; ++i) counts = counts (counts == "" ? "" : ",") (9999 - (i * 7919) % 5000)
    print "10x10 four-digit counts", 10, counts
}' >>"$work/tables"

printf '%-26s %8s %8s %9s  %s\n' table "wall (s)" "CPU (s)" "peak (MB)" "Fisher's test"
while IFS=$'\t' read -r name rows counts; do
    file=$work/table.txt
    echo "$counts" | tr ',' '\n' | awk -v rows="$rows" -v n="$(echo "$counts" | tr ',' '\n' | wc -l)" \
        '{ printf "%s%s", $1, (NR % (n / rows) ? " " : "\n") }' >"$file"
    for ((run = 1; run <= runs; ++run)); do
        /usr/bin/time -v -o "$work/time" "$program" "$file" >"$work/out"
        wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i]; print s }' "$work/time")
        cpu=$(awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } END { print u + s }' "$work/time")
        peak=$(awk -F': ' '/Maximum resident/ { printf "%.1f", $2 / 1024 }' "$work/time")
        fisher=$(awk '/^Fisher.s exact test  / { sub(/^Fisher.s exact test +/, ""); p = $0 }
            /^  Monte Carlo estimate from/ { t = $5 }
            END { printf "%s, %s", t == "" ? "exact" : "Monte Carlo, " t " tables", p }' "$work/out")
        echo "$wall $cpu $peak $fisher"
    done | sort -n | awk -v runs="$runs" 'NR == int((runs + 1) / 2)' >"$work/median"
    read -r wall cpu peak fisher <"$work/median"
    printf '%-26s %8s %8s %9s  %s\n' "$name" "$wall" "$cpu" "$peak" "$fisher"
done <"$work/tables"
