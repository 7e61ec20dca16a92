#!/usr/bin/env bash
# Every program's command line as a person meets it: --help prints the usage on standard output and
# exits 0, --version prints the program's name and version, and an option it does not know is named
# on standard error with exit status 2. Then the game's --screenshot-dir: a folder that is not there
# is made, one that cannot be made fails the run.
#   CommandLines.sh VERSION NAME=PROGRAM...
set -euo pipefail
version=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run PROGRAM ARGS...: status, standard output and standard error into $status, $out and $err.
run() {
  status=0
  "$@" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

for named in "$@"; do
  name=${named%%=*}
  program=${named#*=}
  [ -x "$program" ] || { fail "$name: no program at $program"; continue; }

  run "$program" --help
  [ "$status" = 0 ] || fail "$name --help: exit status $status"
  grep -qi 'usage' <<<"$out" || fail "$name --help: no usage on standard output: $out"
  [ -z "$err" ] || fail "$name --help: wrote to standard error: $err"

  run "$program" --version
  [ "$status" = 0 ] || fail "$name --version: exit status $status: $err"
  grep -q "^$name $version\b" <<<"$out" || fail "$name --version printed '$out', not '$name $version'"
  [ -z "$err" ] || fail "$name --version: wrote to standard error: $err"

  for args in "--bogus" "--bogus 1" "--frobnicate-the-thing"; do
    # shellcheck disable=SC2086 # the words are the arguments
    run "$program" $args
    option=${args%% *}
    [ "$status" = 2 ] || fail "$name $args: exit status $status, not 2"
    grep -qF -- "$option" <<<"$err" || fail "$name $args: the error does not name $option: $err"
    [ -z "$out" ] || fail "$name $args: wrote to standard output: $out"
  done
done

# The game's screenshot folder. The game reads its data beside its binary (the build's game folder).
game=""
for named in "$@"; do
  [ "${named%%=*}" = kartova ] && game=${named#*=}
done
if [ -n "$game" ]; then
  shots=$scratch/shots/not/yet/there
  run "$game" --headless --frames 3 --screenshot 1 --screenshot-dir "$shots" --data-home "$scratch/home"
  [ "$status" = 0 ] || fail "kartova with a new screenshot folder: exit status $status: $err"
  [ -s "$shots/frame_000001.png" ] || fail "no screenshot in the folder that was made: $(ls -R "$scratch/shots" 2>&1)"

  # A file where a folder should be: nothing can make it, not even root.
  touch "$scratch/plain-file"
  run "$game" --headless --frames 3 --screenshot 1 --screenshot-dir "$scratch/plain-file/shots" \
    --data-home "$scratch/home"
  [ "$status" = 2 ] || fail "kartova with a screenshot folder that cannot be made: exit status $status"
  grep -qF "$scratch/plain-file/shots" <<<"$err" || fail "the error does not name the folder: $err"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures command line check(s) failed" >&2
  exit 1
fi
echo "command lines: $# programs checked"
