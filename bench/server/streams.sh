#!/usr/bin/env bash
# Figures of the standings streams (GET .../standings/events), on loopback:
#
#   bench/server/streams.sh [BUILD_DIR]
#
# 1. Delay: three servers on one PostgreSQL, RB_BENCH_STREAMS (10,000) streams spread over them
#    (stream_clients.py); one win a second, to the servers in turn, each to a state of its own
#    (none of the states savewin.lua posts to); for every stream the time from the savewin
#    request to the event with the new count; then again on 1,000 of them, read by the Python
#    client while stream_hold.cpp holds the others. Then the same while wrk loads each server
#    with savewin.
# 2. Idle cost, SQLite: the server's resident memory with no stream and with 10,000 open
#    (divided: memory per stream), and its CPU time (/proc/PID/stat) over 60 s without streams,
#    over 60 s with them idle, and over 60 s with them idle on a server whose heartbeats are put
#    off (what is left beside the heartbeats).
# 3. SQLite savewin (wrk, as run.sh) without streams and with 10,000 open, in turn
#    (RB_BENCH_SAVEWIN_PAIRS pairs, 6), with the CPU time per savewin of the server's threads and
#    of the stream client.
# Every line shows the load average of the machine, which other work shares. The stream client
# runs in a session of its own (setsid), so that the kernel's autogroup scheduling does not take
# its CPU time from the server's and wrk's share, as if it ran on other machines.
# Settings (environment): RB_BENCH_STREAMS (10000), RB_BENCH_DELAY_SAMPLE (1000), RB_BENCH_SECONDS
# (10, each wrk run), RB_BENCH_IDLE_SECONDS (60), RB_BENCH_ROUNDS (50), RB_BENCH_PHASES ("delay idle
# savewin").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
bin=$build/rallybrawl-server
streams=${RB_BENCH_STREAMS:-10000}
seconds=${RB_BENCH_SECONDS:-10}
idle_seconds=${RB_BENCH_IDLE_SECONDS:-60}
rounds=${RB_BENCH_ROUNDS:-50}
phases=${RB_BENCH_PHASES:-delay idle savewin}
pairs=${RB_BENCH_SAVEWIN_PAIRS:-6}
sample=${RB_BENCH_DELAY_SAMPLE:-1000}
for tool in wrk python3; do command -v $tool >/dev/null || { echo "streams.sh: $tool is missing" >&2; exit 1; }; done
[ -x "$bin" ] || { echo "streams.sh: build $bin first" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d /tmp/rb-streams-bench.XXXXXX)
chmod 0755 "$work"
pg_dir=$work/pg
pg_url="postgresql://rallybrawl@/postgres?host=$pg_dir/sock&port=5432"
pids=()
ports=()
client_pid=""
started_pg=0
cleanup() {
  [ -n "$client_pid" ] && kill -TERM "$client_pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ "$started_pg" = 1 ] && "$root/server/tests/pg_cluster.sh" stop "$pg_dir" || true
  rm -rf "$work"
}
trap cleanup EXIT
c++ -O2 -std=c++20 -o "$work/stream_hold" "$here/stream_hold.cpp"

load() { cut -d' ' -f1-3 /proc/loadavg; }
# The states savewin.lua posts to: the delay rounds leave them out.
wrk_states=$(awk '/^local states/,/}/' "$here/savewin.lua" | grep -o '"[^"]*"' | tr -d '"' | paste -sd,)

start_server() {  # extra flags
  local log=$work/server-$RANDOM.log
  # Every client here is 127.0.0.1: lift the per-address caps, and let the streams take nearly all
  # connections (the descriptor limit may leave fewer than twice RB_BENCH_STREAMS).
  "$bin" --port 0 --rate-limit off --max-connections-per-address 100000 --max-streams-per-address 100000 \
    --max-streams-per-48 100000 --stream-share 95 "$@" 2>"$log" >/dev/null &
  pids+=($!)
  local port=""
  port=$(server_port "$log")
  ports+=("$port")
}

stop_servers() {
  for p in "${pids[@]}"; do kill -TERM "$p"; done
  for p in "${pids[@]}"; do wait "$p" || true; done
  pids=()
  ports=()
}

# hold_streams PORTS [COUNT]: opens the streams (RB_BENCH_STREAMS) in the background
# (stream_hold.cpp, which costs far less CPU than the Python client) and returns once every one
# has its first event.
hold_streams() {
  setsid "$work/stream_hold" "$1" "${2:-$streams}" 3600 >"$work/hold.txt" 2>&1 &
  client_pid=$!
  for _ in $(seq 3000); do
    grep -q 'streams open' "$work/hold.txt" && return 0
    kill -0 "$client_pid" 2>/dev/null || { cat "$work/hold.txt" >&2; exit 1; }
    sleep 0.1
  done
  echo "streams.sh: the streams did not open" >&2; exit 1
}

release_streams() {
  kill -TERM "$client_pid"
  wait "$client_pid" || true
  client_pid=""
  tail -1 "$work/hold.txt"
}

metric() {  # PORT NAME
  python3 - "$1" "$2" <<'PY'
import sys, urllib.request
text = urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/metrics", timeout=10).read().decode()
print(next(l.split()[1] for l in text.splitlines() if l.startswith(sys.argv[2] + " ")))
PY
}

rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # utime + stime
# threads_ticks PID NAME: the CPU time of the server's threads of that name (rb-http, rb-writer, rb-streams).
threads_ticks() {
  local total=0 t
  for t in /proc/"$1"/task/*; do
    [ "$(cat "$t/comm" 2>/dev/null)" = "$2" ] && total=$((total + $(awk '{print $14 + $15}' "$t/stat")))
  done
  echo "$total"
}

savewin() {  # LABEL PORT PID
  local out rps p99 requests name before=() after=() costs=""
  for name in rb-http rb-writer rb-streams; do before+=("$(threads_ticks "$3" "$name")"); done
  before+=("$([ -n "$client_pid" ] && cpu_ticks "$client_pid" || echo 0)")
  out=$(wrk -t6 -c256 -d"${seconds}s" --latency -s "$here/savewin.lua" "http://127.0.0.1:$2" 2>&1)
  for name in rb-http rb-writer rb-streams; do after+=("$(threads_ticks "$3" "$name")"); done
  after+=("$([ -n "$client_pid" ] && cpu_ticks "$client_pid" || echo 0)")
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  # CPU time per request of the HTTP threads, the writer and the stream threads: the figures that
  # the machine's other load moves least.
  for i in 0 1 2 3; do
    costs+=$(awk -v t=$((after[i] - before[i])) -v hz="$(getconf CLK_TCK)" -v n="$requests" 'BEGIN {printf "%5.1f", 1e6 * t / hz / n}')
    costs+=" "
  done
  printf '%-34s %10s req/s  p99 %-8s us each: http %s writer %s streams %s client %s load %s\n' "$1" "$rps" "$p99" \
    $costs "$(load)"
  echo "$rps" >>"$work/rates-${1%% *}.txt"
}

echo "rallybrawl-server standings streams: $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ), load average $(load)"

# delay_rounds: the delay on every stream (all read by stream_clients.py), then on
# RB_BENCH_DELAY_SAMPLE (1,000) of them read by it while stream_hold.cpp holds the others, so that
# the Python client's own lag in reading 10,000 streams falls out of the figure.
delay_rounds() {
  python3 "$here/stream_clients.py" --ports "$all" --streams "$streams" delay --rounds "$rounds" \
    --avoid-states "$wrk_states" || true
  echo "load after: $(load)"
  hold_streams "$all" $((streams - sample))
  echo "the same with $sample of the $streams streams read by stream_clients.py, the others held by" \
       "stream_hold; load $(load)"
  python3 "$here/stream_clients.py" --ports "$all" --streams "$sample" delay --rounds "$rounds" \
    --avoid-states "$wrk_states" || true
  release_streams
  echo "load after: $(load)"
}

if [[ " $phases " == *" delay "* ]]; then
  RB_PG_OPTIONS="-c max_wal_size=8GB -c min_wal_size=4GB -c wal_buffers=64MB -c checkpoint_timeout=15min" \
    "$root/server/tests/pg_cluster.sh" start "$pg_dir" >/dev/null
  started_pg=1
  for _ in 1 2 3; do start_server --db "$pg_url" --db-connections 4 --threads 4 --access-log off; done
  all=$(IFS=,; echo "${ports[*]}")
  echo "delay: three servers (--threads 4 --db-connections 4) on one PostgreSQL, $streams streams over them, one win a second ($rounds rounds); load $(load)"
  delay_rounds
  echo "delay while wrk -t2 -c64 sends savewin to each of the three servers; load $(load)"
  wrk_pids=()
  for p in "${ports[@]}"; do
    wrk -t2 -c64 -d"$((3 * rounds + 120))s" -s "$here/savewin.lua" "http://127.0.0.1:$p" >"$work/wrk-$p.txt" 2>&1 &
    wrk_pids+=($!)
  done
  sleep 2
  delay_rounds
  for w in "${wrk_pids[@]}"; do kill -INT "$w" 2>/dev/null || true; wait "$w" || true; done
  for p in "${ports[@]}"; do
    echo "server :$p: savewin $(awk '/Requests\/sec/ {print $2}' "$work/wrk-$p.txt") req/s under the streams," \
         "streams closed as slow $(metric "$p" rallybrawl_streams_closed_slow_total)"
  done
  stop_servers
  "$root/server/tests/pg_cluster.sh" stop "$pg_dir" >/dev/null
  started_pg=0
fi

# idle_cpu PID: the server's CPU time in seconds over RB_BENCH_IDLE_SECONDS.
idle_cpu() {
  local t0 t1
  t0=$(cpu_ticks "$1")
  sleep "$idle_seconds"
  t1=$(cpu_ticks "$1")
  awk -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", t / hz}'
}

if [[ " $phases " == *" idle "* ]]; then
  start_server --data-dir "$work/sqlite-idle" --threads 8
  port=${ports[0]} pid=${pids[0]}
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/webapps/games/rallybrawl/getstatestandings.php').read()"
  sleep 1
  rss0=$(rss_kib "$pid")
  echo "idle CPU: $(idle_cpu "$pid") s of server CPU time in ${idle_seconds} s with no stream" \
       "(the SQLite checkpoints every 50 ms, the writer's wake-ups); load $(load)"
  hold_streams "$port"
  sleep 5
  rss1=$(rss_kib "$pid")
  echo "memory: server RSS $rss0 KiB with no stream, $rss1 KiB with $(metric "$port" rallybrawl_streams_open) open:" \
       "$(( (rss1 - rss0) * 1024 / streams )) bytes a stream; load $(load)"
  with_beats=$(idle_cpu "$pid")
  echo "idle CPU: $with_beats s of server CPU time in ${idle_seconds} s with $streams idle streams" \
       "(heartbeats every 15 s); load $(load)"
  release_streams
  stop_servers
  start_server --data-dir "$work/sqlite-idle" --threads 8 --stream-heartbeat-ms 600000
  port=${ports[0]} pid=${pids[0]}
  hold_streams "$port"
  sleep 5
  without_beats=$(idle_cpu "$pid")
  echo "idle CPU: $without_beats s of server CPU time in ${idle_seconds} s with $streams idle streams" \
       "and heartbeats put off (every 10 min); load $(load)"
  awk -v a="$with_beats" -v b="$without_beats" -v n=$((streams * idle_seconds / 15)) \
    'BEGIN {printf "heartbeats: %.1f us of server CPU time each (%d in %s s)\n", 1e6 * (a - b) / n, n, "'"$idle_seconds"'"}'
  release_streams
  stop_servers
fi

if [[ " $phases " == *" savewin "* ]]; then
  start_server --data-dir "$work/sqlite-savewin" --threads 8
  port=${ports[0]} pid=${pids[0]}
  echo "SQLite savewin, wrk -t6 -c256 -d${seconds}s (server --threads 8, access log on), without and with $streams streams in turn"
  for round in $(seq "$pairs"); do
    # Odd rounds measure without streams first, even rounds with them first: the drift of the
    # database's growth and of the machine falls on both sides alike.
    if [ $((round % 2)) = 1 ]; then savewin "without streams (round $round)" "$port" "$pid"; fi
    hold_streams "$port"
    savewin "with $streams streams (round $round)" "$port" "$pid"
    release_streams
    if [ $((round % 2)) = 0 ]; then savewin "without streams (round $round)" "$port" "$pid"; fi
  done
  echo "streams closed as slow: $(metric "$port" rallybrawl_streams_closed_slow_total)"
  awk -v a="$(paste -sd+ "$work/rates-without.txt" | bc)" -v b="$(paste -sd+ "$work/rates-with.txt" | bc)" \
    'BEGIN {printf "savewin with streams: %.0f%% of the rate without (sums over the rounds)\n", 100 * b / a}'
  paste "$work/rates-without.txt" "$work/rates-with.txt" | awk '{printf "%.0f%% ", 100 * $2 / $1} END {print "(each round)"}'
  stop_servers
fi
