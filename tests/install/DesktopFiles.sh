#!/usr/bin/env bash
# Checks of the files that introduce the game to desktops, software centres and man:
#   DesktopFiles.sh CHECK BUILD_DIR SOURCE_DIR VERSION APP_ID
# CHECK is one of: entry, metainfo, man, releases.
set -euo pipefail
check=$1 build=$2 source=$3 version=$4 id=$5
entry=$build/dist/$id.desktop
metainfo=$build/dist/$id.metainfo.xml

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a validator that prints nothing when all is well; any output (hints too) fails.
quiet() {
  local out
  out=$("$@" 2>&1) || fail "$* exited with $?: $out"
  [ -z "$out" ] || fail "$*: $out"
}

case $check in
entry)
  quiet desktop-file-validate "$entry"
  grep -qx 'Categories=Game;ArcadeGame;' "$entry" || fail "categories"
  grep -qx "Icon=$id" "$entry" || fail "the icon is not named after the id"
  grep -q '^Keywords=.*;$' "$entry" || fail "no keywords"
  grep -qx 'Exec=kartova' "$entry" || fail "Exec"
  for size in 16 22 24 32 48 64 128 256; do
    [ -s "$build/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no $size px icon"
  done
  [ -s "$build/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
  ;;
metainfo)
  # Exits non-zero on errors and warnings.
  appstreamcli validate --no-net "$metainfo"
  ;;
man)
  for page in kartova.6 oiltool.1 kartova-scores.8; do
    quiet groff -man -ww -z "$build/dist/$page"
  done
  # Every option and admin command of the score server is in its page.
  page=$(sed 's/\\-/-/g' "$build/dist/kartova-scores.8")
  for option in $("$build/server/kartova-scores" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$option\b" <<<"$page" || fail "$option is not in kartova-scores.8"
  done
  for command in $("$build/server/kartova-scores" admin --help | sed -n 's/^  \([a-z-]*\) .*/\1/p'); do
    grep -qw -- "$command" <<<"$page" || fail "admin $command is not in kartova-scores.8"
  done
  # Every option the game takes is in its manual page.
  options=$("$build/game/kartova" --help | grep -o -- '--[a-z-]*' | sort -u)
  [ -n "$options" ] || fail "kartova --help names no options"
  page=$(sed 's/\\-/-/g' "$build/dist/kartova.6")
  for option in $options; do
    grep -q -- "$option\b" <<<"$page" || fail "$option is not in kartova.6"
  done
  ;;
releases)
  # The newest release in the metainfo and the changelog is the version being built.
  newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
  [ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, the build is $version"
  newest=$(head -1 "$source/dist/changelog" | sed -n 's/^kartova (\([^)]*\)).*/\1/p')
  [ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, the build is $version"
  # The screenshots are the ones scripts/screenshots.sh writes, by the names it gives them.
  shots=$(grep -o '/screenshots/[^<]*\.png' "$metainfo" | sed 's|.*/||; s|\.png$||')
  [ -n "$shots" ] || fail "no screenshots"
  for shot in $shots; do
    # The program walks the screens through app/ScreenTour.cpp, which names every picture.
    grep -q "\"$shot\"" "$source/app/ScreenTour.cpp" || fail "the screenshot program makes no $shot"
  done
  grep -q "/screenshots/$version/" "$metainfo" || fail "screenshots not in the version's folder"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
