#!/usr/bin/env bash
# Builds Kartova if needed and starts it in its game folder. Extra arguments go to the game.
# Installs only what building and playing needs (scripts/install-deps.sh play).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --play
cd build/game
exec ./kartova "$@"
