#!/usr/bin/env bash
# Plays the real game in a real window on a virtual X display with a gamepad: SDL's virtual game
# controller, plugged in by a stand-in for the game's entry (tests/probe/pad_window_probe.cpp), since
# such a pad lives inside the process that uses it. The logos are skipped with A, the name is typed
# with real X key events, then menus, the truck screen and a race are played on the pad, which is
# pulled out (the race pauses) and plugged in again. A picture of each step lands in the output
# folder (default build/pad-window-check); the probe says which steps did not show what they should.
#
#   scripts/pad-window-check.sh [OUT_FOLDER]
#
# Needs Xvfb, xdotool, openbox and ImageMagick's import (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/pad-window-check}
scripts/build.sh >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png

folder=$(mktemp -d /tmp/kartova_pad_window_XXXXXX)
for sub in Data Sounds wdata; do ln -s "$root/build/game/$sub" "$folder/$sub"; done

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT

# A free display: Xvfb tells which one it took.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 number <&3
export DISPLAY=":$number"
# The window manager gives the game's window the focus, as a desktop does: SDL passes pad input only
# to a program whose window has it.
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

cd "$folder"
"$root/build/tests/pad_window_probe" "$out"
