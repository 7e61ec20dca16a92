#!/usr/bin/env bash
# Configures and builds Kartova into build/:
#   scripts/build.sh [CMAKE_BUILD_ARGS...]         the game, its tools, the score server and the tests
#   scripts/build.sh --play [CMAKE_BUILD_ARGS...]  what playing needs: a new build tree gets the game
#                                                  and its tools only; one made before keeps its parts
# Each installs its set of packages first (scripts/install-deps.sh). KARTOVA_WERROR=ON in the
# environment makes every warning in the project's own code an error (scripts/test.sh sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
if [ "${1:-}" = --play ]; then
  shift
  scripts/install-deps.sh play
  if [ ! -f build/CMakeCache.txt ]; then
    options+=(-DKARTOVA_BUILD_TESTS=OFF -DKARTOVA_BUILD_SERVER=OFF)
  fi
else
  scripts/install-deps.sh test
  options+=(-DKARTOVA_BUILD_TESTS=ON -DKARTOVA_BUILD_SERVER=ON)
fi
if [ -n "${KARTOVA_WERROR:-}" ]; then
  options+=("-DKARTOVA_WERROR=$KARTOVA_WERROR")
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build -j "$jobs" "$@"
