#!/usr/bin/env bash
# Installs the Debian packages Kartova needs, in two sets:
#   scripts/install-deps.sh play   building the game and playing it (what scripts/run.sh needs), and
#                                  making its Debian package (scripts/package.sh)
#   scripts/install-deps.sh test   the above, and what the score server and the tests need on top
#                                  (the default: what scripts/build.sh and scripts/test.sh need)
#   scripts/install-deps.sh --list SET   prints the set's packages, one a line, and installs nothing
# Quick when everything is already there: it only asks dpkg, and calls apt-get for what is missing.
# Nothing it installs is left running or enabled at boot: the tests start their own servers (nginx,
# PostgreSQL) in temporary folders.
set -euo pipefail

play_packages=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  libopenmpt-dev libcurl4-openssl-dev libcairo2-dev libpng-dev libspng-dev
  # OpenGL through Mesa, also for headless screenshots on SDL's offscreen driver.
  libgl1-mesa-dri libegl-mesa0
  # scripts/package.sh: CPack asks `file` about every installed file; dpkg-shlibdeps is in dpkg-dev.
  file dpkg-dev
)

test_packages=(
  # The score server (built with the tests): its HTTP layer (header-only), its stores, and the HTTP
  # client of its tests and of scoresend.
  libboost-dev libcpp-httplib-dev libsqlite3-dev libpqxx-dev
  # The server's PostgreSQL tests run on a throw-away cluster (scripts/with-postgres.sh).
  postgresql
  # The front proxy's test: a real nginx in a temporary folder, a throw-away certificate.
  nginx openssl
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The house format's check (scripts/check-format.sh).
  clang-format
  # Real windows under a virtual X display (scripts/window-check.sh and friends).
  xvfb xauth xdotool wmctrl openbox imagemagick x11-utils
  # The checks distributions run on the desktop entry, metainfo, manual pages and the package.
  desktop-file-utils appstream groff-base lintian
)

# The services some of these packages bring: none of them may be left running or enabled.
services=(nginx postgresql)

set_name=test
list_only=0
case "${1:-}" in
  --list) list_only=1; set_name=${2:-test} ;;
  "") ;;
  *) set_name=$1 ;;
esac
case "$set_name" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [play|test] | --list play|test" >&2; exit 2 ;;
esac
if [ "$list_only" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
as_root() { "${sudo_cmd[@]}" "$@"; }
export DEBIAN_FRONTEND=noninteractive

# Only what this run brings in is quietened: a service the machine already had stays as it was.
new_services=()
for s in "${services[@]}"; do
  installed "$s" || new_services+=("$s")
done
# PostgreSQL's packages make a default cluster; the ones there before this run are not touched.
clusters_before=$(pg_lsclusters -h 2>/dev/null | awk '{print $1 "/" $2}' || true)

as_root apt-get update

# A policy that refuses every service start holds during the install, unless the machine already
# has one.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ${#new_services[@]} -gt 0 ] && [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | as_root tee "$policy" >/dev/null
  as_root chmod 755 "$policy"
  own_policy=1
fi
status=0
as_root apt-get install -y --no-install-recommends "${missing[@]}" || status=$?
if [ "$own_policy" = 1 ]; then
  as_root rm -f "$policy"
fi
[ "$status" -eq 0 ] || exit "$status"

# Nor is anything left enabled for the next boot (or running, wherever a start got through).
for s in "${new_services[@]}"; do
  installed "$s" || continue
  if [ -d /run/systemd/system ]; then
    as_root systemctl stop "$s" >/dev/null 2>&1 || true
  else
    as_root service "$s" stop >/dev/null 2>&1 || true
  fi
  # Without a running systemd, disable still removes the unit's links for a later boot (where even
  # systemctl is missing, the helper the packages' scripts made them with takes them away).
  if command -v systemctl >/dev/null; then
    as_root systemctl disable "$s" >/dev/null 2>&1 || true
  elif command -v deb-systemd-helper >/dev/null; then
    as_root deb-systemd-helper disable "$s.service" >/dev/null 2>&1 || true
  fi
  as_root update-rc.d "$s" disable >/dev/null 2>&1 || true
done
if command -v pg_lsclusters >/dev/null; then
  pg_lsclusters -h 2>/dev/null | awk '{print $1, $2}' | while read -r version cluster; do
    grep -qx "$version/$cluster" <<<"$clusters_before" && continue
    as_root pg_dropcluster --stop "$version" "$cluster" >/dev/null 2>&1 ||
      echo "install-deps: could not remove the new PostgreSQL cluster $version/$cluster" >&2
  done
fi
