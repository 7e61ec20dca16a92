#!/usr/bin/env bash
# Measures the game in a real window on a virtual X display (1024 x 768, Mesa's software OpenGL):
# processor share and peak memory on the first screen after the intro, then during a race driven by
# a scripted key sequence (a name typed, Start, Enter on the truck, throttle and steering).
#
#   scripts/measure-window.sh [--game GAME_FOLDER] [--seconds N] [--runs N] [--shots DIR]
#                             [--floor PROGRAM]
#
# GAME_FOLDER (default build/game) holds the binary kartova with its Data, Sounds and wdata. The game
# runs in a fresh temporary folder linked to them, with its data home there too, so it starts on the
# first-player screen and its settings files touch nothing else. Processor share is CPU time (user + system, all threads) over
# wall time in the measured span; peak memory is the process's peak resident size (VmHWM), and the
# resident memory at the end of each span is split into the OpenGL driver's libraries, the other
# libraries and the game's own memory. --shots
# saves a picture of the display at the end of each span (to check that the keys reached the race).
# After the runs, the floor under these figures is measured on the same display: PROGRAM (default
# build/bench/window_floor, built with the benchmarks) opens the window and draws one small picture
# a frame through the game's own platform layer, so its peak is what the window and the OpenGL driver
# cost before any of the game's own memory.
# Where perf may place a probe (root, a binary with its symbols), game frames per second are counted
# too (calls of the form's frame handler): processor time per frame does not fall with the frame
# rate when other programs crowd the machine.
set -euo pipefail

game=build/game
seconds=10
runs=1
shots=
floor=$(cd "$(dirname "$0")/.." && pwd)/build/bench/window_floor
while [[ $# -gt 0 ]]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --shots) shots=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    --floor) floor=$(realpath "$2"); shift 2 ;;
    *) echo "usage: $0 [--game GAME_FOLDER] [--seconds N] [--runs N] [--shots DIR] [--floor PROGRAM]" >&2
       exit 2 ;;
  esac
done

if [[ -z "${KARTOVA_MEASURE_DISPLAY:-}" ]]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
  done
  exec xvfb-run -a -s "-screen 0 1024x768x24" env KARTOVA_MEASURE_DISPLAY=1 "$0" --game "$game" \
    --seconds "$seconds" --runs "$runs" ${shots:+--shots "$shots"} --floor "$floor"
fi

game=$(cd "$game" && pwd)
[[ -x "$game/kartova" ]] || { echo "$0: no kartova in $game" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
# Games that keep their files in a data home get a fresh one (older builds keep them beside the
# folder they run in, which is fresh already).
data_home=
usage=$("$game/kartova" --help 2>&1 || true)
[[ $usage == *--data-home* ]] && data_home=1
pid=
work=
probe=

cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  [[ -n "$work" ]] && rm -rf "$work"
  pid=
  work=
}
remove_probe() {
  [[ -z "$probe" ]] || perf probe -q -d "$probe" 2>/dev/null || true
}
trap 'cleanup; remove_probe' EXIT

# A probe on the game's frame handler, when perf may place one.
frame_symbol=$(nm "$game/kartova" 2>/dev/null | awk '/ T .*TForm116OmegaTimer1TimerEv$/ { s = $3 } END { print s }' || true)
if command -v perf >/dev/null && [[ -n "$frame_symbol" ]] &&
  perf probe -q -x "$game/kartova" --add "kartova_measure:frame=$frame_symbol" 2>/dev/null; then
  probe=kartova_measure:frame
fi

# Counts the game frames of the next N seconds into file (in the background).
count_frames() {
  if [[ -n "$probe" ]]; then
    perf stat -x, -e "$probe" -p "$pid" -o "$2" -- sleep "$1" 2>/dev/null &
  else
    sleep "$1" &
  fi
}
frames_in() { [[ -s "$1" ]] && awk -F, '/kartova_measure/ { print $1 }' "$1" || echo 0; }

# User + system clock ticks of the game so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
peak_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
# Where the resident memory is now: the OpenGL driver's libraries (the software rasteriser and the
# compiler it generates code with), the other libraries, and the game's own (heap, stacks and other
# anonymous memory, which holds the textures).
split_mb() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
    /^Rss:/ {
      if (name ~ /libLLVM|_dri\.so/) driver += $2
      else if (name ~ /^\//) libraries += $2
      else own += $2
    }
    END { printf "driver %.1f, libraries %.1f, game %.1f MB", driver / 1024, libraries / 1024, own / 1024 }' \
    "/proc/$pid/smaps"
}
now_ns() { date +%s%N; }
# A picture of the whole display, when asked for.
snap() { [[ -z "$shots" ]] || import -window root "$shots/$1.png" 2>/dev/null || true; }

# Processor share (in cores) over the next N seconds.
share_over() {
  local c0 t0 c1 t1
  c0=$(cpu_ticks); t0=$(now_ns)
  sleep "$1"
  c1=$(cpu_ticks); t1=$(now_ns)
  awk -v c="$((c1 - c0))" -v hz="$ticks" -v ns="$((t1 - t0))" 'BEGIN { printf "%.3f", c / hz / (ns / 1e9) }'
}

# ", F frames/s, M ms of processor per frame" from a share and a frame count over the span.
per_frame() {
  [[ -n "$probe" && "$2" -gt 0 ]] || return 0
  awk -v share="$1" -v frames="$2" -v s="$seconds" \
    'BEGIN { printf ", %.0f frames/s, %.1f ms/frame", frames / s, share * s * 1000 / frames }'
}

# Clicks the window at back-buffer pixel (x, y) (window and back buffer are both 800 x 600).
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool click 1
}

# Colour "r,g,b" of the window's pixel (x, y).
pixel() {
  import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' || true
}

# Waits (at most 90 s) until the window's pixel (x, y) passes an awk test of r, g and b.
wait_for() {
  local what=$1 x=$2 y=$3 test=$4 rgb
  for ((tries = 0; tries < 180; ++tries)); do
    rgb=$(pixel "$x" "$y")
    if [[ -n "$rgb" ]] && awk -F, "{ r = \$1; g = \$2; b = \$3; exit !($test) }" <<<"$rgb"; then return 0; fi
    sleep 0.5
  done
  echo "$0: gave up waiting for $what (pixel $x,$y is $rgb)" >&2
  return 1
}

run_once() {
  work=$(mktemp -d)
  for name in Data Sounds wdata; do
    [[ -e "$game/$name" ]] && ln -s "$game/$name" "$work/$name"
  done
  mkdir "$work/home"
  (cd "$work" && exec "$game/kartova" ${data_home:+--data-home "$work/home"}) >"$work/out.log" 2>&1 &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^Kartova$' | head -n 1)
  # Screens are told apart by a pixel: black through the intro, the menus' backgrounds after it, the
  # race's bottom panel in the race.
  wait_for "the first screen" 20 300 "r + g + b > 100"
  sleep 1

  local menuShare menuPeak menuFrames menuSplit raceSplit
  count_frames "$seconds" "$work/menu.frames"
  menuShare=$(share_over "$seconds")
  wait $! || true
  menuFrames=$(frames_in "$work/menu.frames")
  menuPeak=$(peak_mb)
  menuSplit=$(split_mb)
  snap "run$1_first_screen"

  # First player: a name (digits are in the name font), Enter; main menu: Start; truck: Enter.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool type --delay 120 123
  xdotool key Return
  wait_for "the main menu" 20 300 "g > 180"
  click 110 435  # the Start button
  wait_for "the truck choice" 20 300 "b > 150 && g < 120"
  xdotool key Return
  wait_for "the race" 5 595 "b > 40 && b > r + 20"
  sleep 6  # the start lights (longer when the machine is busy: they count frames)
  xdotool keydown Up
  sleep 2

  # Throttle held, steering now and then, for the measured span.
  local c0 t0 c1 t1 turn=Left end
  count_frames "$seconds" "$work/race.frames"
  local counter=$!
  c0=$(cpu_ticks); t0=$(now_ns)
  end=$(($(date +%s) + seconds))
  while (($(date +%s) < end)); do
    xdotool keydown "$turn"
    sleep 0.3
    xdotool keyup "$turn"
    sleep 0.9
    [[ $turn == Left ]] && turn=Right || turn=Left
  done
  c1=$(cpu_ticks); t1=$(now_ns)
  wait "$counter" || true
  local raceFrames
  raceFrames=$(frames_in "$work/race.frames")
  snap "run$1_race"
  xdotool keyup Up
  local raceShare racePeak
  raceShare=$(awk -v c="$((c1 - c0))" -v hz="$ticks" -v ns="$((t1 - t0))" \
    'BEGIN { printf "%.3f", c / hz / (ns / 1e9) }')
  racePeak=$(peak_mb)
  raceSplit=$(split_mb)
  printf '#%-3s first screen: %s cores, peak %s MB%s | race: %s cores, peak %s MB%s\n' \
    "$1" "$menuShare" "$menuPeak" "$(per_frame "$menuShare" "$menuFrames")" \
    "$raceShare" "$racePeak" "$(per_frame "$raceShare" "$raceFrames")"
  printf '     resident at the end of the first screen: %s | of the race: %s\n' "$menuSplit" "$raceSplit"
  cleanup
}

echo "game: $game, ${seconds} s per span, window 800 x 600 on a 1024 x 768 virtual display"
[[ -n "$probe" ]] || echo "(frames are not counted: perf cannot place a probe here)"
for ((i = 1; i <= runs; ++i)); do
  run_once "$i"
done
if [[ -x "$floor" ]]; then
  printf 'floor: %s\n' "$("$floor" "$seconds" 2>&1 | tail -n 1)"
else
  echo "(no $floor: the floor was not measured; build the benchmarks)"
fi
