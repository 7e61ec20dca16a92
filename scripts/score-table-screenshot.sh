#!/usr/bin/env bash
# Screenshots of the score server's table page in headless Chromium, at a desktop and a phone width:
#   scripts/score-table-screenshot.sh [OUT_FOLDER]     (default: build/screenshots)
# A server on a temporary SQLite file (12 rows a page, so that paging shows) is filled with sample games through the game's protocol
# (tools/scoresend), photographed, and stopped again. Needs Chromium (/usr/bin/chromium, or CHROMIUM).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
chromium=${CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ]; then
  echo "score-table-screenshot: no Chromium at $chromium (apt-get install chromium)" >&2
  exit 1
fi
scripts/build.sh --target kartova-scores scoresend
mkdir -p "$out"

tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

build/server/kartova-scores --listen 127.0.0.1:0 --db "$tmp/scores.sqlite" --key K --rate 0 --page-size 12 \
  2>"$tmp/server.log" &
pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.* listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$tmp/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  cat "$tmp/server.log" >&2
  exit 1
fi

# Sample games: names as players type them (Cyrillic, digits, signs), some with a free text.
games=(
  "Оля|18420|Гонщица!" "Дима|17315|" "Катя_2|16990|привет всем" "Макс|15260|" "Сергей|14105|<b>жирно</b>"
  "Аня|13870|" "Петя|12540|со школы №7" "Ира|11985|" "Вова|10230|" "Лена|9875|ура" "Костя|8640|"
  "Юля|7720|" "Миша|6015|первый раз" "Таня|5530|" "Гоша|4210|" "Настя|3390|" "Рома|2105|" "Женя|980|"
)
for game in "${games[@]}"; do
  IFS='|' read -r name score add <<<"$game"
  build/tools/scoresend/scoresend --host "127.0.0.1:$port" --key K --name "$name" --score "$score" \
    --add "$add" >/dev/null
done

url="http://127.0.0.1:$port/cgi/version.pl?prg=Kartova&show&type=0"
# A virtual-time budget lets the page settle: without it Chromium may photograph the window before the
# part below its first layout height is painted.
shoot() {  # name width height scale
  "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --hide-scrollbars \
    --user-data-dir="$(mktemp -d "$tmp/chrome.XXXXXX")" --force-device-scale-factor="$4" \
    --virtual-time-budget=3000 \
    --window-size="$2,$3" --screenshot="$out/score_table_$1.png" "$url" >/dev/null 2>&1
  echo "$out/score_table_$1.png"
}
shoot desktop 1024 1000 1
shoot phone 390 844 2
