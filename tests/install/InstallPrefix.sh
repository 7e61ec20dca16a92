#!/usr/bin/env bash
# Every component of the build installed to any prefix, as the README shows it:
# - `cmake --install BUILD --prefix DIR` into a scratch prefix (as ~/.local): every installed path is
#   under it, the unit names the binary and the defaults file this install put there, the game plays
#   from it; a player whose saves share that folder keeps them through a reinstall and an uninstall
#   (every file of the install manifest removed);
# - staged with DESTDIR for /usr: nothing outside the staging folder, the settings in /etc;
# - staged for /opt/kartova: the settings in /etc/opt/kartova;
# - a defaults file that is there already (the operator's key) is kept by a second install.
# Run as a normal user, the install into the scratch prefix also shows that nothing needs root.
#   InstallPrefix.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

manifest=$build/install_manifest.txt

# install PREFIX [DESTDIR]: every component.
install_to() {
  local prefix=$1 destdir=${2:-}
  DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    fail "install to $prefix${destdir:+ (DESTDIR $destdir)}: $(cat "$scratch/install.log")"
}

# Every path of the last install starts with one of the given folders.
expect_manifest_within() {
  local path folder strays=""
  [ -s "$manifest" ] || fail "no install manifest"
  while read -r path; do
    for folder in "$@"; do
      [[ "$path" == "$folder"* ]] && continue 2
    done
    strays+=" $path"
  done <"$manifest"
  [ -z "$strays" ] || fail "installed outside $*:$strays"
}

# unit_field FILE NAME: the value of NAME= in the unit.
unit_field() {
  sed -n "s/^$2=//p" "$1"
}

# 1. A prefix of the player's own.
prefix=$scratch/prefix
install_to "$prefix"
expect_manifest_within "$prefix/"
for file in bin/kartova bin/oiltool bin/kartova-scores share/kartova/Data/data1.oil share/kartova/Sounds/1.xm \
  share/kartova/wdata/config.ini "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  share/man/man6/kartova.6.gz share/man/man8/kartova-scores.8.gz share/doc/kartova/copyright \
  lib/systemd/system/kartova-scores.service etc/default/kartova-scores; do
  [ -s "$prefix/$file" ] || fail "$file is not under the prefix"
done
unit=$prefix/lib/systemd/system/kartova-scores.service
[ "$(unit_field "$unit" EnvironmentFile)" = "-$prefix/etc/default/kartova-scores" ] ||
  fail "the unit reads $(unit_field "$unit" EnvironmentFile)"
[ "$(unit_field "$unit" ExecStart | cut -d' ' -f1)" = "$prefix/bin/kartova-scores" ] ||
  fail "the unit starts $(unit_field "$unit" ExecStart)"
grep -q '^KARTOVA_SCORE_KEY=.' "$prefix/etc/default/kartova-scores" || fail "the defaults file sets no key"

# The installed game finds its data beside its binary's prefix. The player's saves go to
# XDG_DATA_HOME/kartova: with XDG_DATA_HOME=PREFIX/share that is the data's own folder.
mkdir -p "$scratch/work" "$scratch/home"
printf '500 text Alex\n520 key Enter\n700 key Esc\n800 key Enter\n' >"$scratch/work/visit.txt"
(cd "$scratch/work" && env -u KARTOVA_DATA_DIR HOME="$scratch/home" XDG_CACHE_HOME="$scratch/cache" \
  XDG_DATA_HOME="$prefix/share" "$prefix/bin/kartova" --headless --frames 1000 --script visit.txt \
  >"$scratch/play.log" 2>&1) || fail "the installed game: $(cat "$scratch/play.log")"
saves=$prefix/share/kartova
[ -s "$saves/Config.cfg" ] && [ -s "$saves/Configdat.cfg" ] || fail "no saves in $saves: $(ls "$saves")"
cp "$saves/Config.cfg" "$scratch/Config.cfg.saved"
install_to "$prefix"
cmp -s "$saves/Config.cfg" "$scratch/Config.cfg.saved" || fail "a reinstall changed the saves"
while read -r file; do rm -f "$file"; done <"$manifest"
[ ! -e "$prefix/bin/kartova" ] && [ ! -e "$saves/Data/data1.oil" ] || fail "the uninstall left the game"
cmp -s "$saves/Config.cfg" "$scratch/Config.cfg.saved" && [ -s "$saves/Configdat.cfg" ] ||
  fail "the uninstall took the saves"

# 2. Staged for /usr, as a package is made: the settings in /etc.
stage=$scratch/stage
install_to /usr "$stage"
expect_manifest_within /usr/ /etc/default/kartova-scores
[ -s "$stage/etc/default/kartova-scores" ] || fail "no /etc/default/kartova-scores in the staging folder"
[ ! -e "$stage/usr/etc" ] || fail "settings in /usr/etc"
unit=$stage/usr/lib/systemd/system/kartova-scores.service
[ "$(unit_field "$unit" EnvironmentFile)" = "-/etc/default/kartova-scores" ] ||
  fail "the /usr unit reads $(unit_field "$unit" EnvironmentFile)"
[ "$(unit_field "$unit" ExecStart | cut -d' ' -f1)" = /usr/bin/kartova-scores ] ||
  fail "the /usr unit starts $(unit_field "$unit" ExecStart)"

# 3. /opt/NAME keeps its settings in /etc/opt/NAME.
opt=$scratch/opt
install_to /opt/kartova "$opt"
expect_manifest_within /opt/kartova/ /etc/opt/kartova/
[ -s "$opt/etc/opt/kartova/default/kartova-scores" ] || fail "no /etc/opt/kartova/default/kartova-scores"
[ "$(unit_field "$opt/opt/kartova/lib/systemd/system/kartova-scores.service" EnvironmentFile)" = \
  "-/etc/opt/kartova/default/kartova-scores" ] || fail "the /opt unit reads another defaults file"

# 4. The operator's settings survive an install over them.
echo 'KARTOVA_SCORE_KEY=Q' >"$stage/etc/default/kartova-scores"
install_to /usr "$stage"
[ "$(cat "$stage/etc/default/kartova-scores")" = 'KARTOVA_SCORE_KEY=Q' ] || fail "the defaults file was replaced"
[ -s "$unit" ] || fail "no unit after the second install"

echo "install: a scratch prefix, /usr and /opt/kartova staged; every path follows the prefix"
