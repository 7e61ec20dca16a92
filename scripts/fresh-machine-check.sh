#!/usr/bin/env bash
# The README's commands on a fresh Debian 12 machine, checked:
#   scripts/fresh-machine-check.sh [--as-root] [--keep] [--work DIR] [--steps LIST]
# Makes a minimal Debian 12 root (mmdebstrap --variant=minbase, with git, sudo and ca-certificates
# only) from this machine's own apt sources, copies a clean clone of this repository's HEAD into it,
# and there, as a normal user with sudo (or as root with --as-root):
#   1. the run command, headless (scripts/run.sh): it installs only the play set of packages;
#   2. the test command (scripts/test.sh): the test set on top, the whole suite;
#   3. the install into the home folder (cmake --install build --prefix ~/.local), then played;
#   4. the package (scripts/package.sh), checked by lintian, installed with apt, played from
#      /usr/games, removed: none of its files is left.
# After each step no process may be left running in the root and no service enabled. Each step's
# time and result is printed, with the package count and the root's size; the exit status is
# non-zero when any step fails. Logs stay in the work folder's logs/ (printed at the end).
# Needs root (mmdebstrap, chroot, mounts), the mirror, and some 6 GB in the work folder (default
# /var/tmp). --keep leaves the root there for a look; --steps runs only some of the steps
# (a comma-separated list of run-headless, test, install-home, package).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

as_root=0
keep=0
work_parent=${TMPDIR_FRESH:-/var/tmp}
steps=run-headless,test,install-home,package
while [ $# -gt 0 ]; do
  case "$1" in
    --as-root) as_root=1 ;;
    --keep) keep=1 ;;
    --work) work_parent=$2; shift ;;
    --steps) steps=$2; shift ;;
    -h | --help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "fresh-machine-check: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

say() { echo "fresh-machine-check: $*"; }
die() { echo "fresh-machine-check: $*" >&2; exit 2; }

[ "$(id -u)" -eq 0 ] || die "needs root (mmdebstrap, chroot and mounts)"
suite=bookworm
if ! command -v mmdebstrap >/dev/null; then
  say "installing mmdebstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mmdebstrap >/dev/null ||
    die "mmdebstrap is missing and could not be installed"
fi

# This machine's own apt sources, when it runs the same release; else Debian's own mirror.
sources=()
. /etc/os-release
if [ "${VERSION_CODENAME:-}" = "$suite" ]; then
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$file" ] || continue
    grep -qE '^[[:space:]]*(deb |Types:)' "$file" || continue
    # Only sources signed by Debian's keys, which the new root has too.
    if grep -qi 'signed-by' "$file" && ! grep -qi 'debian-archive-keyring' "$file"; then continue; fi
    sources+=("$file")
  done
fi
[ ${#sources[@]} -gt 0 ] || sources=(http://deb.debian.org/debian)

work=$(mktemp -d "$work_parent/kartova-fresh.XXXXXX")
root=$work/root
logs=$work/logs
mkdir -p "$logs"
mounted=()

processes_in_root() {
  local pid
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && echo "${pid#/proc/}"
  done
  return 0
}

cleanup() {
  local pids
  pids=$(processes_in_root)
  # shellcheck disable=SC2086 # one id a word
  [ -z "$pids" ] || kill -9 $pids 2>/dev/null || true
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  if [ "$keep" = 1 ]; then
    say "the root stays in $root"
  elif grep -qF " $root/" /proc/mounts; then
    # Never delete through a mount that is still there (the machine's own /dev, /proc or /sys).
    say "something is still mounted in $root: it stays"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

user=player
home=/home/$user
if [ "$as_root" = 1 ]; then
  user=root
  home=/root
fi
checkout=$home/kartova

results=()
failed=0

# One line per step: its name, result and time, kept for the summary at the end.
record() {
  local name=$1 status=$2 seconds=$3 note=${4:-}
  local result=ok
  [ "$status" -eq 0 ] || { result="FAILED (exit $status)"; failed=1; }
  local line
  line=$(printf '%-28s %-20s %5d s  %s' "$name" "$result" "$seconds" "$note")
  results+=("$line")
  say "$line"
}

packages_installed() {
  chroot "$root" dpkg-query -W -f '${Status}\n' | grep -c 'install ok installed'
}
root_size() {
  du -sx --block-size=1M "$root" | cut -f1
}
# The checkout with its build trees, apart: the packages are what a player's machine keeps.
checkout_size() {
  if [ -d "$root$checkout" ]; then du -sx --block-size=1M "$root$checkout" | cut -f1; else echo 0; fi
}
state() {
  local all checkout_mb
  all=$(root_size)
  checkout_mb=$(checkout_size)
  echo "$(packages_installed) packages, $all MB ($((all - checkout_mb)) MB without the checkout)"
}

# The services and sockets that start at boot: systemd's links and SysV's start links. (Timers of
# the system's own housekeeping, such as man-db's, start no server and are not counted.)
enabled_services() {
  (cd "$root" && find etc/systemd/system -path '*.wants/*' \( -name '*.service' -o -name '*.socket' \) 2>/dev/null
    ls etc/rc[2-5].d/S* 2>/dev/null) | sort
}

# Runs a command in the root as the user, from the checkout, with a clean environment.
in_root() {
  local command=$1
  chroot "$root" /usr/bin/env -i HOME="$home" USER="$user" LOGNAME="$user" LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games \
    KARTOVA_REQUIRE_POSTGRES=1 \
    runuser -u "$user" -- bash -c "cd '$checkout' && $command"
}

# step NAME COMMAND: runs it in the root, then checks that nothing is left running or enabled.
step() {
  local name=$1 command=$2
  [[ ",$steps," == *",$name,"* ]] || return 0
  local log=$logs/$name.log
  local start=$SECONDS status=0
  say "$name: $command"
  in_root "$command" >"$log" 2>&1 || status=$?
  local seconds=$((SECONDS - start))
  local left
  left=$(processes_in_root)
  if [ -n "$left" ]; then
    echo "left running in the root:" >>"$log"
    # shellcheck disable=SC2086 # one id a word
    ps -o pid,user,args -p $left >>"$log" 2>&1 || true
    [ "$status" -ne 0 ] || status=90
  fi
  local now
  now=$(enabled_services)
  if [ "$now" != "$services_before" ]; then
    echo "services enabled at boot:" >>"$log"
    comm -13 <(echo "$services_before") <(echo "$now") >>"$log"
    [ "$status" -ne 0 ] || status=91
  fi
  record "$name" "$status" "$seconds" "$(state)"
  if [ "$status" -ne 0 ]; then
    echo "--- last lines of $log" >&2
    tail -n 40 "$log" >&2
  fi
}

# 0. The fresh root.
start=$SECONDS
status=0
mmdebstrap --variant=minbase --include=git,sudo,ca-certificates "$suite" "$root" "${sources[@]}" \
  >"$logs/mmdebstrap.log" 2>&1 || status=$?
record mmdebstrap "$status" $((SECONDS - start)) "$( [ "$status" -eq 0 ] && state)"
[ "$status" -eq 0 ] || { tail -n 40 "$logs/mmdebstrap.log" >&2; exit 1; }

for fs in proc sys dev dev/pts; do
  mkdir -p "$root/$fs"
done
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -o bind,ro /sys "$root/sys" && mounted+=("$root/sys")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "127.0.0.1 localhost $(hostname)" >"$root/etc/hosts"
if [ "$as_root" = 0 ]; then
  chroot "$root" useradd --create-home --shell /bin/bash "$user"
  echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
  chmod 440 "$root/etc/sudoers.d/$user"
fi
# A clean clone: what is committed, nothing of this checkout's build or stray files.
git clone --quiet --no-hardlinks "$repo" "$root$checkout"
chroot "$root" chown -R "$user:" "$checkout"
say "fresh root: $(state), checkout of $(git -C "$repo" rev-parse --short HEAD), commands as $user"
services_before=$(enabled_services)

step run-headless "scripts/run.sh --headless --frames 600 --data-home /tmp/run-saves"
step test "scripts/test.sh"
step install-home "cmake --install build --prefix ~/.local >/dev/null && cd /tmp &&
  ~/.local/bin/kartova --headless --frames 300 --data-home /tmp/home-saves && ~/.local/bin/kartova --version"
step package "scripts/package.sh && lintian --fail-on error,warning build/package/kartova_*.deb &&
  sudo apt-get install -y ./build/package/kartova_*.deb &&
  cd /tmp && /usr/games/kartova --headless --frames 300 --data-home /tmp/package-saves &&
  dpkg -L kartova | sort > /tmp/package-files && sudo dpkg -r kartova &&
  ! dpkg -s kartova 2>/dev/null | grep -q 'Status: install ok installed' &&
  left=\$(while read -r f; do if [ -f \"\$f\" ]; then echo \"\$f\"; fi; done < /tmp/package-files) &&
  { [ -z \"\$left\" ] || { echo \"left after removal: \$left\"; false; }; }"

echo
say "summary ($(if [ "$as_root" = 1 ]; then echo "as root"; else echo "as the user $user with sudo"; fi)):"
printf '  %s\n' "${results[@]}"
say "logs in $logs"
if [ "$failed" -ne 0 ]; then
  say "FAILED"
  exit 1
fi
say "all steps passed"
