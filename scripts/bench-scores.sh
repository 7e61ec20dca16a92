#!/usr/bin/env bash
# Builds and runs the score server's load benchmark on SQLite and on a throw-away PostgreSQL cluster:
#   scripts/bench-scores.sh [--clients 32] [--submissions 5000]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --target bench_score_server
exec scripts/with-postgres.sh build/bench/bench_score_server "$@"
