#!/usr/bin/env bash
# Counting ten million records: tabulon-report --records beside
# cut | sort | uniq -c on the same file, in one run:
#   bench/records_vs_sort.sh [PROGRAM] [RUNS]
# PROGRAM: an optimised tabulon-report (build/bench/cli/tabulon-report, from
# the bench preset); RUNS: times each is run, alternating (3). Prints every
# time and the medians; the file is written to a scratch folder and removed.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh
start_timing_program "$@"
records=$work/records.csv

# A header, then 10,000,000 cases of a 5 x 7 table with some association;
# about 1 in 100 lacks one of its two categories.
awk 'BEGIN {
    srand(20261214)
    split("Never,Former,Occasional,Daily,Heavy", smoking, ",")
    split("None,Cough,Bronchitis,Asthma,Emphysema,Cancer,Other", outcome, ",")
    print "smoking,outcome"
    for (i = 0; i < 10000000; ++i) {
        s = 1 + int(rand() * 5)
        o = 1 + (int(rand() * 7) + (rand() < 0.3 ? s : 0)) % 7
        if (rand() < 0.005) print "," outcome[o]
        else if (rand() < 0.005) print smoking[s] ","
        else print smoking[s] "," outcome[o]
    }
}' >"$records"
echo "$(wc -l <"$records") lines, $(du -m "$records" | cut -f1) MB, locale ${LC_ALL:-${LANG:-C}}"

count_with_sort() { cut -d, -f1,2 "$records" | sort | uniq -c; }
count_with_sort_c() { cut -d, -f1,2 "$records" | LC_ALL=C sort | uniq -c; }

: >"$work/tabulon" >"$work/sort" >"$work/sort_c"
for ((run = 1; run <= runs; ++run)); do
    seconds "$program" --records --fisher off "$records" >>"$work/tabulon"
    seconds count_with_sort >>"$work/sort"
    seconds count_with_sort_c >>"$work/sort_c"
done
printf '%-44s %s   median %s s\n' \
    "tabulon-report --records --fisher off" "$(paste -sd' ' "$work/tabulon")" "$(median <"$work/tabulon")" \
    "cut -d, -f1,2 | sort | uniq -c" "$(paste -sd' ' "$work/sort")" "$(median <"$work/sort")" \
    "cut -d, -f1,2 | LC_ALL=C sort | uniq -c" "$(paste -sd' ' "$work/sort_c")" "$(median <"$work/sort_c")"
# Peak memory of the count, which stays within its read buffer.
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "tabulon-report peak resident memory: %M KiB" "$program" --records --fisher off "$records" >/dev/null
fi
