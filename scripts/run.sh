#!/usr/bin/env bash
# Builds Kartova if needed and starts it in its game folder. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build/game
exec ./kartova "$@"
