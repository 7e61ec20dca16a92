#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers into build-sanitize/ and
# runs every test there, the score server's on a throw-away PostgreSQL cluster as in scripts/test.sh.
# Any sanitizer report fails the run.
#   scripts/sanitize.sh [extra ctest arguments, e.g. -R Archive]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# The build runs the asset tools, so the options hold for the build as well as for the tests.
# Leaks inside system libraries that the program cannot free are listed in the suppression file.
export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARTOVA_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
scripts/with-postgres.sh ctest --test-dir build-sanitize -j "$jobs" --output-on-failure --timeout 1800 "$@"
