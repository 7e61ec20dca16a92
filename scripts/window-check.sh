#!/usr/bin/env bash
# Plays the real game in a real window on a virtual X display, with real X key events, as a player
# would on a first start: skips the logos with a key, types a Latin name, starts a race with the
# keyboard, then closes the window with close requests (Alt+F4 through a window manager, then the
# window manager's close) and checks the files the game saved. Screenshots of each step land in the
# output folder (default build/window-check).
#
#   scripts/window-check.sh [OUT_FOLDER]
#
# Needs Xvfb, xdotool, wmctrl and openbox (scripts/install-deps.sh installs them). A window manager
# runs because that is what turns the close box and Alt+F4 into the close request a window gets.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/window-check}
scripts/build.sh >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png

folder=$(mktemp -d /tmp/kartova_window_XXXXXX)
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
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

shot() { import -display "$DISPLAY" -window root "$out/$1.png"; echo "  screenshot $1.png"; }
step() { echo "- $*"; }

step "start the game in $DISPLAY"
# The game keeps its settings in the scratch folder, not in the home folder.
(cd "$folder" && SDL_AUDIODRIVER=dummy exec "$root/build/game/kartova" --data-home "$folder") >"$out/game.log" 2>&1 &
game=$!
pids+=($game)
window=$(timeout 20 xdotool search --sync --name '^Kartova$' | head -1)
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
sleep 1
shot 01_logos

step "a key skips the logos"
xdotool key --window "$window" space
sleep 1
shot 02_first_player

step "type the name Alex (real X key events) and press Enter"
xdotool type --delay 120 "Alex"
sleep 0.5
shot 03_name_typed
xdotool key Return
sleep 1
shot 04_main_menu

step "Enter starts a game, Enter again starts the race"
xdotool key Return
sleep 1
shot 05_truck
xdotool key Return
sleep 5
xdotool keydown Up
sleep 2
xdotool keyup Up
shot 06_race

step "first close request: Alt+F4 (the window manager asks the window to close)"
xdotool key alt+F4
sleep 1
shot 07_close_question

step "second close request: the window manager's close (wmctrl -c)"
wmctrl -c Kartova
ended=no
for _ in $(seq 1 50); do
  if ! kill -0 "$game" 2>/dev/null; then ended=yes; break; fi
  sleep 0.1
done
status=1
if [ "$ended" = yes ]; then
  wait "$game" && status=0 || status=$?
fi
echo "  game ended: $ended (exit code $status)"

step "the files the game saved"
failures=0
for f in Config.cfg Configdat.cfg; do
  if [ -s "$folder/$f" ]; then echo "  $f: $(stat -c %s "$folder/$f") bytes"; else echo "  $f: MISSING"; failures=$((failures + 1)); fi
done
# Read them back the way the game does: a headless start in the same folder.
(cd "$folder" && "$root/build/game/kartova" --headless --frames 1 --data-home "$folder" --dump "$out/state.json" \
  >/dev/null 2>&1)
name=$(grep -o '"playerName":"[^"]*"' "$out/state.json" || true)
profiles=$(grep -o '"profiles":{"count":[0-9]*' "$out/state.json" || true)
echo "  read back: $name, $profiles"
[ "$name" = '"playerName":"Alex"' ] || failures=$((failures + 1))
[ "$ended" = yes ] && [ "$status" -eq 0 ] || failures=$((failures + 1))

if [ "$failures" -eq 0 ]; then
  echo "window check passed (screenshots in $out)"
else
  echo "window check FAILED: $failures problem(s) (screenshots in $out)"
  exit 1
fi
