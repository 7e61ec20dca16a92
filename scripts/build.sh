#!/usr/bin/env bash
# Configures and builds Kartova (game, generated assets, tests) into build/. KARTOVA_WERROR=ON in the
# environment makes every warning in the project's own code an error (scripts/test.sh sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
options=()
if [ -n "${KARTOVA_WERROR:-}" ]; then
  options+=("-DKARTOVA_WERROR=$KARTOVA_WERROR")
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build -j "$jobs" "$@"
