#!/usr/bin/env bash
# Installs what is missing, builds Tabulon and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
exec build/dev/app/tabulon
