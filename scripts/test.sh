#!/usr/bin/env bash
# Builds Kartova and runs every test, headless (no display or sound card needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=dummy
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600
