#!/usr/bin/env bash
# What a stored win costs the SQLite writer thread, a figure that the machine's other load moves far
# less than the request rate: wrk against a fresh server, then the CPU time of the thread named
# "rb-writer" and of the whole server per request, and how much of the time the writer ran and how
# much it waited for a CPU (/proc/<tid>/schedstat).
#
#   bench/server/writer_cost.sh [BUILD_DIR]
#
# Settings (environment): RB_BENCH_SECONDS (5), RB_BENCH_RUNS (2: savewin runs after one 404 run),
# RB_BENCH_CONNECTIONS (256), RB_BENCH_WRK_THREADS (6), RB_BENCH_SERVER_THREADS (8).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build}/rallybrawl-server
seconds=${RB_BENCH_SECONDS:-5}
runs=${RB_BENCH_RUNS:-2}
conns=${RB_BENCH_CONNECTIONS:-256}
wrk_threads=${RB_BENCH_WRK_THREADS:-6}
server_threads=${RB_BENCH_SERVER_THREADS:-8}
command -v wrk >/dev/null || { echo "writer_cost.sh: wrk is missing" >&2; exit 1; }
[ -x "$bin" ] || { echo "writer_cost.sh: build $bin first" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"
clock_ticks=$(getconf CLK_TCK)

work=$(mktemp -d /tmp/rb-writer-cost.XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$bin" --port 0 --rate-limit off --threads "$server_threads" --max-connections-per-address 100000 \
  --data-dir "$work/data" 2>"$work/log" >/dev/null &
server_pid=$!
port=""
port=$(server_port "$work/log")

# One line per thread: name, CPU ticks (user + system), nanoseconds spent waiting for a CPU.
threads() {
  for t in /proc/"$server_pid"/task/*; do
    echo "$(cat "$t/comm") $(awk '{print $14 + $15}' "$t/stat") $(awk '{print $2}' "$t/schedstat")"
  done
}

measure() {  # LABEL wrk-arguments...
  local label=$1; shift
  threads >"$work/before"
  local out
  out=$(wrk -t"$wrk_threads" -c"$conns" -d"${seconds}s" --latency "$@" 2>&1)
  threads >"$work/after"
  local requests rps p99
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  paste -d' ' "$work/before" "$work/after" | awk -v label="$label" -v n="$requests" -v rps="$rps" -v p99="$p99" \
      -v hz="$clock_ticks" -v s="$seconds" '
    { cpu = ($5 - $2) / hz; all += cpu
      if ($1 == "rb-writer") { wcpu += cpu; wwait += ($6 - $3) / 1e9 } }
    END { printf "%-8s %10s req/s  p99 %-8s server %5.2f us/request  writer %5.2f us/request, ran %3.0f%% of the time, waited for a CPU %3.0f%%\n",
                 label, rps, p99, 1e6 * all / n, 1e6 * wcpu / n, 100 * wcpu / s, 100 * wwait / s }'
}

echo "rallybrawl-server writer cost: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure 404 "http://127.0.0.1:$port/webapps/nothing"
for _ in $(seq "$runs"); do measure savewin -s "$here/savewin.lua" "http://127.0.0.1:$port"; done
