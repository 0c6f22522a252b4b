#!/usr/bin/env bash
# Installs what is missing, builds Tabulon with the sanitizers and runs every
# test; also builds (but does not run) the optimised benchmarks.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --tests
cmake --workflow --preset test
# The engine's worker threads once more, under ThreadSanitizer.
cmake --workflow --preset tsan
cmake --preset bench >/dev/null
cmake --build --preset bench
# The engine's fuzz runs (60 and 30 seconds), where clang is there to build them.
if command -v clang++ >/dev/null; then
    cmake --workflow --preset fuzz
fi
