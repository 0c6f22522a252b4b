#!/usr/bin/env bash
# Exact Fisher tests timed side by side: the built fisher_bench and R's
# fisher.test on the same tables (bench/fisher_tables.tsv), one after the
# other in one run. Builds nothing; first
#   cmake --preset bench && cmake --build --preset bench
# Needs Rscript. Usage: bench/fisher_vs_r.sh [path/to/fisher_bench]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-$here/../build/bench/bench/fisher_bench}
if [ ! -x "$bench" ]; then
    echo "no $bench: cmake --preset bench && cmake --build --preset bench" >&2
    exit 1
fi
if ! command -v Rscript >/dev/null; then
    echo "Rscript not found" >&2
    exit 1
fi

ours=$(mktemp)
theirs=$(mktemp)
trap 'rm -f "$ours" "$theirs"' EXIT
"$bench" --benchmark_filter='^exactFisher/' --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median"' >"$ours"
Rscript "$here/fisher_vs_r.R" "$here/fisher_tables.tsv" >"$theirs"

# Medians of five runs here; R's mean over at least a second of calls. CPU
# time is the steadier figure on a shared machine.
awk -F'\t' -v ours="$ours" '
    BEGIN {
        FS = ","
        while ((getline line < ours) > 0) {
            split(line, f, ",")
            name = f[1]; gsub(/"/, "", name); sub(/^exactFisher\//, "", name); sub(/_median$/, "", name)
            scale = f[5] == "us" ? 0.001 : (f[5] == "ns" ? 1e-6 : 1)
            real[name] = f[3] * scale; cpu[name] = f[4] * scale
        }
        FS = "\t"
        printf "%-24s %12s %12s %12s %12s %8s %8s  %s\n", "table", "ours ms", "ours CPU ms", "R ms", "R CPU ms", "ratio", "CPU ratio", "R workspace"
    }
    $2 == "fails" { printf "%-24s %12.4f %12.4f %12s\n", $1, real[$1], cpu[$1], "R fails"; next }
    {
        printf "%-24s %12.4f %12.4f %12.4f %12.4f %8.1f %8.1f  %s\n", $1, real[$1], cpu[$1], $3, $4, $3 / real[$1], $4 / cpu[$1], $2
    }' "$theirs"
