#!/usr/bin/env bash
# The Debian package made from the build: its name, section and version, the libraries it depends on
# (worked out by dpkg-shlibdeps), and that it holds the game, its data and its desktop files under
# /usr and nothing else (no review sheets, no other programs), laid out as Debian's policy asks of a
# game: the programs in /usr/games, stripped, the copyright and changelog in /usr/share/doc/kartova.
# Where lintian is installed, it finds no error and no warning.
#   PackageContents.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || fail "cpack: $(cat "$scratch/cpack.log")"
deb=$scratch/kartova_${version}_$(dpkg --print-architecture).deb
[ -s "$deb" ] || fail "no $deb: $(ls "$scratch")"

field() {
  dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = kartova ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
depends=$(field Depends)
for package in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libopenmpt0 libcurl4 libfontconfig1 libc6 \
  fonts-liberation2 fonts-dejavu-core libgl1; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# Only what the game needs: cairo is the pictures tool's, at build time.
! grep -q cairo <<<"$depends" || fail "Depends has a build-time library: $depends"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/games/kartova ./usr/games/oiltool ./usr/share/kartova/Data/data1.oil \
  ./usr/share/kartova/Data/data2.oil ./usr/share/kartova/Sounds/3.xm ./usr/share/kartova/wdata/config.ini \
  "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
  "./usr/share/icons/hicolor/256x256/apps/$id.png" "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
  ./usr/share/man/man6/kartova.6.gz ./usr/share/man/man1/oiltool.1.gz ./usr/share/doc/kartova/changelog.gz \
  ./usr/share/doc/kartova/copyright; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
strays=$(grep -v '^\./usr/' <<<"$contents" | grep -vx '\./' || true)
[ -z "$strays" ] || fail "files outside /usr: $strays"
! grep -q 'contact_sheet\|preview_\|bin/kartova_\|racepreview\|screenshots' <<<"$contents" || fail "build-only files packaged"
! grep -q '^\./usr/bin/' <<<"$contents" || fail "programs in /usr/bin: $(grep '^\./usr/bin/' <<<"$contents")"

# Stripped as Debian strips: no symbol table, no debugging information, no .comment section.
unpacked=$scratch/unpacked
dpkg-deb -x "$deb" "$unpacked"
for program in kartova oiltool; do
  sections=$(readelf -S -W "$unpacked/usr/games/$program" | awk '$2 ~ /^\./ {print $2} $3 ~ /^\./ {print $3}')
  strays=$(grep -E '^\.(symtab|comment|debug_[a-z_]+)$' <<<"$sections" || true)
  [ -z "$strays" ] || fail "$program is not stripped: $(echo $strays)"
done
grep -qx "Exec=/usr/games/kartova" "$unpacked/usr/share/applications/$id.desktop" ||
  fail "the desktop entry does not start /usr/games/kartova: $(grep Exec "$unpacked/usr/share/applications/$id.desktop")"
desktop-file-validate "$unpacked/usr/share/applications/$id.desktop" || fail "the packaged desktop entry is not valid"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$unpacked/usr/share/doc/kartova/copyright" || fail "the copyright file is not in the machine-readable form"

if command -v lintian >/dev/null; then
  # Errors and warnings fail; notes on this build tree's compiler flags (scripts/package.sh builds with
  # Debian's hardening) are only shown.
  lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'running with root privileges' "$scratch/lintian.log")"
  echo "lintian: $(grep -c '^[EW]:' "$scratch/lintian.log" || true) errors and warnings"
else
  echo "lintian is not installed (the test set of scripts/install-deps.sh has it): not run"
fi
echo "package: $(basename "$deb"), $(wc -l <<<"$contents") entries"
