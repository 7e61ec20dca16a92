# Sourced by the scripts that play the game in a real window on a virtual X display. It builds,
# makes the output folder (the script's first argument, or default_out) and a scratch game folder
# whose data links to the built game, starts Xvfb on a free display with a window manager (openbox:
# it gives windows the focus and turns Alt+F4 and the close box into close requests), and stops both
# and removes the scratch folder when the script ends. Sets root, out, folder, pids and DISPLAY.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
out=${1:-$default_out}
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
