#!/usr/bin/env bash
# A hundred ordinary tables (bench/ordinary_tables.tsv): the default report of
# each by tabulon-report, one run per table as a shell loop makes them, beside
# R's chisq.test and vcd's assocstats on every table in one session:
#   bench/report_loop_vs_r.sh [PROGRAM] [RUNS]
# PROGRAM: an optimised tabulon-report (build/bench/cli/tabulon-report, from
# the bench preset); RUNS: rounds of both, alternating (3). Prints every
# time, the medians, how Fisher's test went on the tables, and the slowest
# reports. Needs Rscript with vcd (installed by hand; never a dependency).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh
start_timing_program "$@"
command -v Rscript >/dev/null || { echo "Rscript is missing"; exit 1; }

# One file per table, its rows on lines, its counts separated by blanks.
awk -F'\t' -v dir="$work" '!/^#/ && $1 != "name" {
    n = split($3, count, ","); cols = n / $2; file = dir "/" $1 ".txt"; text = ""
    for (i = 1; i <= n; ++i) text = text count[i] (i % cols ? " " : "\n")
    printf "%s", text >file; close(file)
}' bench/ordinary_tables.tsv
tables=("$work"/*.txt)

report_loop() { for table in "${tables[@]}"; do "$program" "$table"; done; }
report_loop_fisher_off() { for table in "${tables[@]}"; do "$program" --fisher off "$table"; done; }
r_session() { Rscript bench/report_loop.R "${tables[@]}"; }

for times in tabulon off r; do : >"$work/$times"; done
for ((run = 1; run <= runs; ++run)); do
    seconds report_loop >>"$work/tabulon"
    seconds report_loop_fisher_off >>"$work/off"
    seconds r_session >>"$work/r"
done
echo "tabulon-report, ${#tables[@]} runs:               $(tr '\n' ' ' <"$work/tabulon")s; median $(median <"$work/tabulon") s"
echo "the same with --fisher off:              $(tr '\n' ' ' <"$work/off")s; median $(median <"$work/off") s"
echo "R, one session (start, vcd, the tables): $(tr '\n' ' ' <"$work/r")s; median $(median <"$work/r") s"
echo "R's loop alone, as it times itself:      $(Rscript bench/report_loop.R "${tables[@]}" | tr -d '\n') s"

# How Fisher's test went, and the slowest reports.
for table in "${tables[@]}"; do
    start=$(date +%s.%N)
    method=$("$program" --format tsv "$table" | awk -F'\t' '$1 == "fisher_method" { print $2 }')
    end=$(date +%s.%N)
    echo "$(echo "$end - $start" | bc) $method $(basename "$table" .txt)"
done >"$work/each"
echo "Fisher's test: $(awk '{ n[$2]++ } END { for (m in n) printf "%s %d  ", m, n[m] }' "$work/each")"
echo "slowest: $(sort -rn "$work/each" | head -5 | awk '{ printf "%s %s %.3f s; ", $3, $2, $1 }')"
