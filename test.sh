#!/usr/bin/env bash
# Installs what is missing, builds Tabulon with the sanitizers and runs every
# test; also builds (but does not run) the optimised benchmarks.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --workflow --preset test
cmake --preset bench >/dev/null
cmake --build --preset bench
