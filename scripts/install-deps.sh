#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kartova needs.
# Quick when everything is already there: it only asks dpkg, and calls apt-get for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  libopenmpt-dev libcurl4-openssl-dev libcairo2-dev libpng-dev libspng-dev
  libgl1-mesa-dri libegl-mesa0
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3
  libcpp-httplib-dev libsqlite3-dev libpqxx-dev postgresql
  # The score server's HTTP layer (header-only, needed to build only).
  libboost-dev
  # The score server's front proxy test: a real nginx in a temporary folder, a throw-away certificate.
  nginx openssl
  xvfb xauth xdotool wmctrl openbox imagemagick x11-utils
  desktop-file-utils appstream groff-base dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update

# nginx is here for the tests, which start their own in a temporary folder: the package must not
# start a system-wide one on port 80. A policy that refuses every service start holds during the
# install, unless the machine already has one.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
  own_policy=1
fi
status=0
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || status=$?
if [ "$own_policy" = 1 ]; then
  "${sudo_cmd[@]}" rm -f "$policy"
fi
[ "$status" -eq 0 ] || exit "$status"

# Nor is it left enabled for the next boot (or running, wherever a start got through).
if dpkg-query -W -f='${Status}' nginx 2>/dev/null | grep -q "install ok installed"; then
  if [ -d /run/systemd/system ]; then
    "${sudo_cmd[@]}" systemctl disable --now nginx >/dev/null 2>&1 || true
  else
    "${sudo_cmd[@]}" service nginx stop >/dev/null 2>&1 || true
    # Without a running systemd, disable still removes the unit's links for a later boot.
    if command -v systemctl >/dev/null; then "${sudo_cmd[@]}" systemctl disable nginx >/dev/null 2>&1 || true; fi
  fi
  "${sudo_cmd[@]}" update-rc.d nginx disable >/dev/null 2>&1 || true
fi
