#!/usr/bin/env bash
# The service's replay figures on loopback, on SQLite and PostgreSQL, with wrk (Debian "wrk"):
#
#   bench/server/replays.sh [BUILD_DIR]
#
# For each store: replays stored a second (POST of a bout's replay file, checked, each under a new
# id, acknowledged once committed), then replays fetched a second (GET of ids stored in that
# phase, spread over all of them), the page of a replay (/r/ID: the site's page) and a browser's
# revalidation of a file it holds (If-None-Match: 304, no database). The replay is the bout of
# bench/replay_size.sh's button masher (about 12 events a second), fought by the game first.
# Settings (environment): RB_BENCH_SECONDS (10), RB_BENCH_CONNECTIONS (128), RB_BENCH_WRK_THREADS (4),
# RB_BENCH_SERVER_THREADS (8), RB_BENCH_DB_CONNECTIONS (4), RB_BENCH_REPLAY_READERS (4),
# RB_BENCH_BACKENDS ("sqlite postgresql").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
bin=$build/rallybrawl-server
game=$build/rallybrawl
seconds=${RB_BENCH_SECONDS:-10}
conns=${RB_BENCH_CONNECTIONS:-128}
wrk_threads=${RB_BENCH_WRK_THREADS:-4}
server_threads=${RB_BENCH_SERVER_THREADS:-8}
db_conns=${RB_BENCH_DB_CONNECTIONS:-4}
readers=${RB_BENCH_REPLAY_READERS:-4}
backends=${RB_BENCH_BACKENDS:-sqlite postgresql}
base=/webapps/games/rallybrawl

for tool in wrk python3 sqlite3 psql; do
  command -v $tool >/dev/null || { echo "replays.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$bin" ] && [ -x "$game" ] || { echo "replays.sh: build $bin and $game first" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"
source "$here/common.sh"

work=$(mktemp -d /tmp/rb-replay-bench.XXXXXX)
chmod 0755 "$work"
pg_dir=$work/pg
pg_url="postgresql://rallybrawl@/postgres?host=$pg_dir/sock&port=5432"
server_pid=""
started_pg=0
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ "$started_pg" = 1 ] && "$root/server/tests/pg_cluster.sh" stop "$pg_dir" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The replay: the masher of bench/replay_size.sh (its bout ends well within these steps).
python3 "$here/../masher_script.py" "$work/masher.script" 3800
"$game" --headless --scene fightScene --p1 osgood --p2 marisol --state ohio --seed 1 --difficulty tough \
  --script "$work/masher.script" --replay-out "$work/bout.rbr" --server http://127.0.0.1:9 --data-dir "$work/game" >/dev/null
[ -s "$work/bout.rbr" ] || { echo "replays.sh: the game wrote no replay" >&2; exit 1; }
mkdir -p "$work/site"
echo '<!doctype html><title>Rallybrawl</title>' >"$work/site/index.html"

cat >"$work/upload.lua" <<LUA
local f = io.open("$work/bout.rbr", "rb")
wrk.method = "POST"
wrk.body = f:read("*a")
f:close()
wrk.headers["Content-Type"] = "application/octet-stream"
wrk.path = "$base/replays"
LUA
# Each wrk thread walks the ids from its own place in the list.
cat >"$work/fetch.lua" <<LUA
local ids = {}
for line in io.lines("$work/ids") do ids[#ids + 1] = line end
local n = 0
local prefix = "$base/replays/"
setup = function(thread) thread:set("offset", math.random(1, #ids)) end
request = function()
  n = n + 1
  return wrk.format("GET", prefix .. ids[((offset or 0) + n) % #ids + 1])
end
LUA

start_server() {
  local log=$work/server-$RANDOM.log
  "$bin" --port 0 --rate-limit off --threads "$server_threads" --replay-readers "$readers" --web-root "$work/site" \
    --max-connections-per-address 100000 "$@" 2>"$log" >/dev/null &
  server_pid=$!
  port=$(server_port "$log")
}
stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=""
}

metric() {  # NAME
  python3 - "$port" "$1" <<'PY'
import sys, urllib.request
text = urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/metrics", timeout=10).read().decode()
print(next(l.split(" ")[1] for l in text.splitlines() if l.startswith(sys.argv[2] + " ")))
PY
}

# measure LABEL ARGS...: one wrk run; prints requests/s, p50, p99 and anything unexpected.
measure() {
  local label=$1
  shift
  local out
  out=$(wrk -t"$wrk_threads" -c"$conns" -d"${seconds}s" --latency "$@" 2>&1)
  local rps p50 p99 other
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  other=$(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr -s ' ' | tr '\n' ';' || true)
  printf '%-11s %-44s %10s req/s   p50 %-9s p99 %-9s %s\n' "$backend" "$label" "$rps" "$p50" "$p99" "$other"
}

ids_of() {
  if [ "$backend" = sqlite ]; then sqlite3 "$work/data/rallybrawl.sqlite3" "SELECT id FROM replays"
  else psql "$pg_url" -Atc "SELECT id FROM replays"; fi
}

echo "rallybrawl-server replay figures: $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "replay file: $(stat -c %s "$work/bout.rbr") bytes (bench/replay_size.sh's button masher)"
echo "wrk -t$wrk_threads -c$conns -d${seconds}s --latency; server --threads $server_threads --replay-readers $readers --rate-limit off"
for backend in $backends; do
  if [ "$backend" = sqlite ]; then
    flags=(--data-dir "$work/data")
  else
    "$root/server/tests/pg_cluster.sh" start "$pg_dir" >/dev/null
    started_pg=1
    flags=(--db "$pg_url" --db-connections "$db_conns")
  fi
  start_server "${flags[@]}"
  measure "store: POST replays (201, committed)" -s "$work/upload.lua" "http://127.0.0.1:$port"
  stored=$(metric rallybrawl_replays_stored_total)
  ids_of >"$work/ids"
  id=$(head -1 "$work/ids")
  measure "fetch: GET replays/ID of $stored stored" -s "$work/fetch.lua" "http://127.0.0.1:$port"
  measure "fetch, one id: GET replays/ID" "http://127.0.0.1:$port$base/replays/$id"
  measure "revalidate: If-None-Match (304)" -H "If-None-Match: \"$id\"" "http://127.0.0.1:$port$base/replays/$id"
  measure "page: GET /r/ID" "http://127.0.0.1:$port/r/$id"
  stop_server
  if [ "$backend" = postgresql ]; then
    "$root/server/tests/pg_cluster.sh" stop "$pg_dir" >/dev/null
    started_pg=0
  fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
