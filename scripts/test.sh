#!/usr/bin/env bash
# Builds Kartova and runs every test, headless (no display or sound card needed). The score server's
# tests run on SQLite and on a throw-away PostgreSQL cluster that scripts/with-postgres.sh starts.
set -euo pipefail
cd "$(dirname "$0")/.."
# Warnings in the project's own code fail the build here, so they stay at zero.
KARTOVA_WERROR=ON scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=dummy
scripts/with-postgres.sh ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600
