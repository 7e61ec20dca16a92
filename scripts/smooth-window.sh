#!/usr/bin/env bash
# Smooth motion in a real window: runs build/bench/bench_smooth_motion --window on a virtual X display
# (Xvfb with openbox, OpenGL through EGL so that the swap interval is taken) and takes three
# screenshots of the display in the middle of each of its four races (the empty road and the full
# field, smooth motion off and on). Prints what the benchmark printed; the screenshots land in the
# output folder (default build/smooth-window) as <race>_<n>.png, races numbered in that order.
#
#   scripts/smooth-window.sh [OUT_FOLDER] [SECONDS_PER_RACE]
#
# Needs Xvfb, openbox and ImageMagick's import (scripts/install-deps.sh installs them).
default_out=build/smooth-window
seconds=${2:-6}
# Builds everything (the benchmarks too), then starts the display.
source "$(dirname "$0")/virtual-desktop.sh"

log="$out/bench.txt"
(cd build/game && SDL_VIDEO_X11_FORCE_EGL=1 SDL_AUDIODRIVER=dummy exec ../bench/bench_smooth_motion --window "$seconds") \
  >"$log" 2>&1 &
bench=$!
pids+=($bench)
names=(road_off road_on field_off field_on)
for race in 0 1 2 3; do
  # Each race says when it is under way.
  while kill -0 "$bench" 2>/dev/null && [ "$(grep -c racing "$log")" -le "$race" ]; do sleep 0.1; done
  kill -0 "$bench" 2>/dev/null || break
  sleep 1.5
  for n in 1 2 3; do
    import -display "$DISPLAY" -window root "$out/${names[$race]}_$n.png"
    sleep 0.5
  done
done
wait "$bench"
cat "$log"
echo "screenshots in $out"
