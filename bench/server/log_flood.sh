#!/usr/bin/env bash
# The access log under a flood: one server with its defaults (rate limits and access log on, the
# log to a file), wrk sending win reports from one address as fast as it can (or, with
# RB_FLOOD_SCRIPT=mixed.lua, twelve kinds of request with long targets in turn: the rate limits
# answer the reports 429 soon, each a kind of its own), and the log's size afterwards.
#
#   bench/server/log_flood.sh [BUILD_DIR] [OTHER_BINARY]
#
# OTHER_BINARY: a second build flooded the same way (an earlier release, say). Settings
# (environment): RB_FLOOD_SECONDS (60), RB_BENCH_CONNECTIONS (256), RB_BENCH_WRK_THREADS (6),
# RB_BENCH_SERVER_THREADS (8), RB_FLOOD_SCRIPT (savewin.lua).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
other=${2:-}
seconds=${RB_FLOOD_SECONDS:-60}
conns=${RB_BENCH_CONNECTIONS:-256}
wrk_threads=${RB_BENCH_WRK_THREADS:-6}
threads=${RB_BENCH_SERVER_THREADS:-8}
script=${RB_FLOOD_SCRIPT:-savewin.lua}
command -v wrk >/dev/null || { echo "log_flood.sh: wrk is missing" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"
work=$(mktemp -d /tmp/rb-log-flood.XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

flood() {  # BINARY
  local bin=$1 log=$work/server.log port=""
  rm -rf "$work/data" "$log"
  "$bin" --port 0 --threads "$threads" --data-dir "$work/data" --max-connections-per-address 100000 2>"$log" >/dev/null &
  pid=$!
  port=$(server_port "$log")
  local before load out requests
  before=$(stat -c %s "$log")
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  out=$(wrk -t"$wrk_threads" -c"$conns" -d"${seconds}s" -s "$here/$script" "http://127.0.0.1:$port" 2>&1)
  local left_out
  left_out=$(curl -s "http://127.0.0.1:$port/metrics" | awk '$1 == "rallybrawl_access_log_lines_left_out_total" {print $2}')
  kill -TERM "$pid"; wait "$pid" || true; pid=""
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  local bytes=$(( $(stat -c %s "$log") - before ))
  local lines
  lines=$(grep -c ' GET ' "$log" || true)
  printf '%s: %s requests in %ss (%s/s; %s), log +%s bytes (%.1f MB, %.1f bytes a request), %s request lines, %s left out; load before %s\n' \
    "$bin" "$requests" "$seconds" "$(awk '/Requests\/sec/ {print $2}' <<<"$out")" \
    "$(grep -E 'Non-2xx' <<<"$out" | tr -s ' ' | sed 's/^ //')" "$bytes" "$(awk -v b="$bytes" 'BEGIN {print b / 1e6}')" \
    "$(awk -v b="$bytes" -v r="$requests" 'BEGIN {print (r > 0 ? b / r : 0)}')" "$lines" "${left_out:-(not counted)}" "$load"
}

echo "wrk -t$wrk_threads -c$conns -d${seconds}s -s bench/server/$script against --threads $threads, defaults otherwise"
flood "$build/rallybrawl-server"
[ -n "$other" ] && flood "$other"
true
