#!/usr/bin/env bash
# Builds the game and writes a screenshot of every screen, played headless through the menus:
#   scripts/screenshots.sh [OUT_FOLDER]     (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
scripts/build.sh
build/tools/screenshots/screenshots build/game "$out"
