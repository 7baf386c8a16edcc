#!/usr/bin/env bash
# What opening a standings stream costs the server against a request it answers 404: the
# server's CPU time (all its threads, /proc/PID/task/*/schedstat, in nanoseconds) over
# RB_BENCH_OPENS stream openings (connect, request, the first event, close), over as many 404s on
# fresh connections (connect, request, reply, close: what a stream also pays for its connection)
# and over as many 404s on kept-alive connections, in turn, RB_BENCH_ROUNDS times. The server's
# idle CPU time over the same wall time (checkpoints, probes) is measured before and taken off.
#
#   bench/server/stream_open.sh [BUILD_DIR]      (a folder holding rallybrawl-server: an earlier release's too)
#
# Settings (environment): RB_BENCH_OPENS (20000), RB_BENCH_CLIENTS (4 client threads),
# RB_BENCH_ROUNDS (3), RB_BENCH_SERVER_THREADS (4). The server runs SQLite with the access log on
# (to a file) and the per-address caps lifted: every client here is 127.0.0.1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
bin=$build/rallybrawl-server
opens=${RB_BENCH_OPENS:-20000}
clients=${RB_BENCH_CLIENTS:-4}
rounds=${RB_BENCH_ROUNDS:-3}
threads=${RB_BENCH_SERVER_THREADS:-4}
[ -x "$bin" ] || { echo "stream_open.sh: build $bin first" >&2; exit 1; }
work=$(mktemp -d /tmp/rb-stream-open.XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
c++ -O2 -std=c++20 -pthread -o "$work/stream_open" "$here/stream_open.cpp"

# Releases before the streams' own caps take no flags for them.
caps=()
"$bin" --help | grep -q -- --max-streams-per-address && caps=(--max-streams-per-address 100000 --max-streams-per-48 100000)
"$bin" --port 0 --threads "$threads" --data-dir "$work/data" --rate-limit off --max-connections-per-address 100000 \
  "${caps[@]}" 2>"$work/server.log" >/dev/null &
pid=$!
port=""
port=$(server_port "$work/server.log")

cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{s += $1} END {printf "%.0f", s}'; }
now_ns() { date +%s%N; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

t0=$(now_ns); c0=$(cpu_ns); sleep 3; c1=$(cpu_ns); t1=$(now_ns)
idle=$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN {printf "%.6f", c / t}')  # CPU ns per wall ns
echo "rallybrawl-server stream opening: $(nproc) cores, server --threads $threads, $clients client threads," \
     "$opens of each a round; idle CPU $(awk -v i="$idle" 'BEGIN {printf "%.2f", 1e3 * i}') ms a second; load $(load)"

measure() {  # MODE: prints the server's CPU us per operation, idle time taken off
  local t0 c0 c1 t1 out
  t0=$(now_ns); c0=$(cpu_ns)
  out=$("$work/stream_open" "$port" "$1" "$opens" "$clients")
  c1=$(cpu_ns); t1=$(now_ns)
  awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v i="$idle" -v n="$opens" 'BEGIN {printf "%.1f", (c - i * t) / n / 1e3}'
  echo " $out" >>"$work/clients.txt"
}

for round in $(seq "$rounds"); do
  stream=$(measure stream)
  fresh=$(measure 404)
  kept=$(measure 404-kept)
  printf 'round %d: server CPU a stream opened %s us, a 404 on a fresh connection %s us (%s), a 404 kept alive %s us (%s); load %s\n' \
    "$round" "$stream" "$fresh" "$(awk -v a="$stream" -v b="$fresh" 'BEGIN {printf "%.1fx", a / b}')" "$kept" \
    "$(awk -v a="$stream" -v b="$kept" 'BEGIN {printf "%.1fx", a / b}')" "$(load)"
done
sed 's/^/  client:/' "$work/clients.txt"
