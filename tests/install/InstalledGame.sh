#!/usr/bin/env bash
# The game as a player gets it: installed with DESTDIR into a scratch folder, the installed tree
# made read-only, and played headless from another working folder:
# - with --data-home, the settings and progress land in that folder, private;
# - without it, in $XDG_DATA_HOME/kartova, else ~/.local/share/kartova;
# - an earlier game's files in a read-only game folder are copied over once and left there;
# - a binary with no data anywhere says which folders it tried;
# - the installed desktop entry, metainfo and icons pass appstreamcli validate-tree.
# Nothing is ever written to the installed tree (compared entry by entry, since permissions do not
# stop root) nor to the real home folder (HOME points into the scratch folder). Fontconfig may write
# its cache, for a normal user right after fonts were installed: XDG_CACHE_HOME points it at a folder
# of its own in the scratch folder, so the home folders hold only what the game writes.
#   InstalledGame.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every entry with its size, mode and modification time.
snapshot() {
  (cd "$1" && find . -printf '%p %s %m %T@\n' | sort)
}

mode() {
  stat -c '%a' "$1"
}

tree=$scratch/root
DESTDIR=$tree cmake --install "$build" --prefix /usr --component game >/dev/null
game=$tree/usr/bin/kartova
[ -x "$game" ] || fail "no installed binary"
for file in usr/share/kartova/Data/data1.oil usr/share/kartova/Data/data2.oil usr/share/kartova/Sounds/1.xm \
  usr/share/kartova/wdata/config.ini usr/bin/oiltool usr/share/man/man6/kartova.6.gz; do
  [ -s "$tree/$file" ] || fail "$file was not installed"
done
# The desktop entry, metainfo and icons as software centres read them from the installed tree.
appstreamcli validate-tree --no-net "$tree" >/dev/null || fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net "$tree")"
# The review sheets are for whoever draws, not for players.
[ -z "$(find "$tree" -name 'contact_sheet*')" ] || fail "review sheets installed"
chmod -R a-w "$tree"
installed=$(snapshot "$tree")

# A scripted visit: the first player's name (saves the settings), the main menu, Esc and Enter in
# the exit confirmation (saves both files) to the closing screen.
work=$scratch/work
mkdir -p "$work" "$scratch/home"
cat >"$work/visit.txt" <<'SCRIPT'
500 text Вася
520 key Enter
700 key Esc
800 key Enter
SCRIPT

play() {
  (cd "$work" && env -u KARTOVA_DATA_DIR -u XDG_DATA_HOME HOME="$scratch/home" XDG_CACHE_HOME="$scratch/cache" "$@" \
    --headless --frames 1000 --script visit.txt --dump dump.json 2>"$scratch/stderr")
}

# The player's files, where they should be and nowhere else.
expect_saved_in() {
  local folder=$1
  for file in Config.cfg Configdat.cfg; do
    [ -s "$folder/$file" ] || fail "$file is not in $folder"
    [ "$(mode "$folder/$file")" = 600 ] || fail "$folder/$file has mode $(mode "$folder/$file")"
  done
  [ "$(mode "$folder")" = 700 ] || fail "$folder has mode $(mode "$folder")"
  grep -q '"screenState": *28' "$work/dump.json" || fail "the visit did not reach the closing screen"
  [ "$(snapshot "$tree")" = "$installed" ] || fail "the installed tree was written"
  [ -z "$(find "$work" -mindepth 1 ! -name visit.txt ! -name dump.json)" ] || fail "files in the working folder"
}

# 1. --data-home
play "$game" --data-home "$scratch/datahome/kartova"
expect_saved_in "$scratch/datahome/kartova"
[ -z "$(ls -A "$scratch/home")" ] || fail "the home folder was written with --data-home"

# 2. The home folder's default, then XDG_DATA_HOME.
play "$game"
expect_saved_in "$scratch/home/.local/share/kartova"
play env XDG_DATA_HOME="$scratch/xdg" "$game"
expect_saved_in "$scratch/xdg/kartova"

# 3. An earlier game kept its files in its game folder (here a read-only copy of the installed
#    data named by KARTOVA_DATA_DIR): they are copied once, byte for byte, and stay.
old=$scratch/oldgame
cp -r "$tree/usr/share/kartova" "$old"
chmod -R u+w "$old"
cp "$scratch/datahome/kartova/Config.cfg" "$scratch/datahome/kartova/Configdat.cfg" "$old/"
chmod -R a-w "$old"
before=$(snapshot "$old")
(cd "$work" && env -u XDG_DATA_HOME HOME="$scratch/home2" XDG_CACHE_HOME="$scratch/cache" KARTOVA_DATA_DIR="$old" "$game" --headless --frames 1 \
  2>"$scratch/stderr")
user=$scratch/home2/.local/share/kartova
cmp -s "$old/Config.cfg" "$user/Config.cfg" || fail "Config.cfg was not copied"
cmp -s "$old/Configdat.cfg" "$user/Configdat.cfg" || fail "Configdat.cfg was not copied"
[ "$(mode "$user/Config.cfg")" = 600 ] && [ "$(mode "$user")" = 700 ] || fail "the copies are not private"
grep -q 'copied Config.cfg' "$scratch/stderr" || fail "the copy was not told"
rm "$user/Configdat.cfg"
(cd "$work" && env -u XDG_DATA_HOME HOME="$scratch/home2" XDG_CACHE_HOME="$scratch/cache" KARTOVA_DATA_DIR="$old" "$game" --headless --frames 1 \
  2>"$scratch/stderr")
[ ! -e "$user/Configdat.cfg" ] || fail "the old files were copied a second time"
[ "$(snapshot "$old")" = "$before" ] || fail "the old game folder was written"

# 4. No data beside the binary, none installed: the message names every folder tried. (Skipped
#    where the build's own install prefix holds an installed game.)
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [ -e "$prefix/share/kartova/Data/data1.oil" ]; then
  echo "installed game: $prefix/share/kartova holds a game; the lookup without data is not tried"
  exit 0
fi
lonely=$scratch/lonely/bin
mkdir -p "$lonely"
cp "$build/game/kartova" "$lonely/"
status=0
(cd "$work" && env -u KARTOVA_DATA_DIR HOME="$scratch/home3" XDG_CACHE_HOME="$scratch/cache" "$lonely/kartova" --headless --frames 1 \
  2>"$scratch/stderr") || status=$?
[ "$status" = 1 ] || fail "exit status $status without data"
for folder in "$lonely (beside the program)" "$scratch/lonely/share/kartova (installed beside the program)"; do
  grep -qF "$folder" "$scratch/stderr" || fail "the message does not name $folder: $(cat "$scratch/stderr")"
done
[ ! -e "$scratch/home3" ] || fail "a home folder was made for a game that could not start"
echo "installed game: saved where it should, the installed tree untouched"
