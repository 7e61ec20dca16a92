#!/usr/bin/env bash
# Plays the real game in a real window on a virtual X display, with real X key events, as a player
# would on a first start: skips the logos with a key, types a Latin name, starts a race with the
# keyboard, moves the focus to another window (the race pauses until P), switches full screen with
# F11 and Alt+Enter, then closes the window with close requests (Alt+F4 through a window manager, then the
# window manager's close) and checks the files the game saved. Screenshots of each step land in the
# output folder (default build/window-check).
#
#   scripts/window-check.sh [OUT_FOLDER]
#
# Needs Xvfb, xdotool, wmctrl, openbox, ImageMagick and xmessage (scripts/install-deps.sh installs them). A window manager
# runs because that is what turns the close box and Alt+F4 into the close request a window gets.
default_out=build/window-check
source "$(dirname "$0")/virtual-desktop.sh"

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

# The race clock on the dashboard, cut out of a picture of the game's window (the window is 800 x 600
# and the picture fills it as long as it is not full screen).
clock() { import -display "$DISPLAY" -window "$window" -crop 70x22+60+521 +repage "$out/$1.png"; }
same() { [ "$(compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 || true)" = 0 ]; }
differs() { ! same "$@"; }
failures=0
check() { if "$@"; then echo "  ok"; else echo "  FAILED"; failures=$((failures + 1)); fi; }

step "another window takes the focus during the race: the race pauses and stays paused"
xmessage -geometry +600+400 "another window" &
other=$!
pids+=($other)
otherWindow=$(timeout 10 xdotool search --sync --name '^xmessage$' | head -1)
xdotool windowactivate --sync "$otherWindow" >/dev/null 2>&1 || xdotool windowfocus --sync "$otherWindow"
sleep 1
clock clock_away_1
sleep 2
clock clock_away_2
shot 07_focus_elsewhere
check same clock_away_1 clock_away_2
kill "$other" 2>/dev/null || true
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
sleep 2
clock clock_back
step "back in the game it still waits, until P"
check same clock_away_2 clock_back
xdotool key p
sleep 2
clock clock_running
check differs clock_back clock_running
shot 08_race_again

size() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
step "F11 switches to full screen and back"
xdotool key F11
sleep 2
full=$(size)
shot 09_full_screen
xdotool key F11
sleep 2
windowed=$(size)
echo "  full screen $full, then $windowed"
check test "$full" = 1024x768 -a "$windowed" = 800x600
step "Alt+Enter does the same, and is not Enter"
xdotool key alt+Return
sleep 2
full=$(size)
xdotool key alt+Return
sleep 2
windowed=$(size)
echo "  full screen $full, then $windowed"
check test "$full" = 1024x768 -a "$windowed" = 800x600

step "first close request: Alt+F4 (the window manager asks the window to close)"
xdotool key alt+F4
sleep 1
shot 10_close_question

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
