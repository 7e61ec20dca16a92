#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL cluster, for the score server's tests and benchmark:
#   scripts/with-postgres.sh COMMAND [ARGS...]
# The cluster is made in a new temporary folder, listens only on a Unix socket there, runs as the
# postgres user when this script runs as root, and is stopped and removed afterwards. The command finds
# it in KARTOVA_TEST_POSTGRES (a libpq address of its "postgres" database).
# When no cluster can be started the command runs without one and its PostgreSQL tests skip, unless
# KARTOVA_REQUIRE_POSTGRES=1 (CI), which makes that an error.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

unavailable() {
  if [ "${KARTOVA_REQUIRE_POSTGRES:-}" = 1 ]; then
    echo "with-postgres: $1 (KARTOVA_REQUIRE_POSTGRES=1)" >&2
    exit 1
  fi
  echo "with-postgres: $1; the PostgreSQL tests will be skipped" >&2
  exec "$@"
}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  unavailable "PostgreSQL is not installed (scripts/install-deps.sh installs it)" "$@"
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kartova-pg.XXXXXX")
owner=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root.
  user=postgres
  chown postgres: "$tmp"
  owner=(runuser -u postgres --)
fi
# As the cluster's owner, from a folder it may read.
as_owner() { (cd "$tmp" && "${owner[@]}" "$@"); }

started=0
cleanup() {
  if [ "$started" = 1 ]; then
    as_owner "$bindir/pg_ctl" -D "$tmp/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

if ! as_owner "$bindir/initdb" -D "$tmp/data" -U "$user" --auth=trust -E UTF8 --no-locale >"$tmp/initdb.log" 2>&1 ||
   ! as_owner "$bindir/pg_ctl" -D "$tmp/data" -l "$tmp/server.log" -w -t 60 \
       -o "-c listen_addresses='' -c unix_socket_directories='$tmp' -c max_connections=200" start >/dev/null; then
  cat "$tmp/initdb.log" "$tmp/server.log" >&2 2>/dev/null || true
  cleanup
  trap - EXIT
  unavailable "the throw-away PostgreSQL cluster did not start" "$@"
fi
started=1

export KARTOVA_TEST_POSTGRES="postgresql:///postgres?host=${tmp//\//%2F}&user=$user"
echo "with-postgres: throw-away cluster on a socket in $tmp" >&2
status=0
"$@" || status=$?
exit "$status"
