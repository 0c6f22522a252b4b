#!/usr/bin/env bash
# The full report without Fisher's test, Tabulon beside R on the same tables
# in one run:
#   bench/report_vs_r.sh [BUILD]    BUILD: the bench build folder (build/bench)
# Needs the bench preset built and Rscript (installed by hand; never a
# dependency of the build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
"$build/bench/report_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_filter='fullReport|analysisOnly|readableText|tsvText'
echo
if command -v Rscript >/dev/null; then
    Rscript bench/report_timing.R
else
    echo "Rscript is missing: no R timing"
fi
