#!/usr/bin/env bash
# Savewin against one PostgreSQL database: one server, then three side by side, each with the
# same --db-connections and each loaded as bench/server/run.sh loads one (wrk's connections per
# server), so that the three rates add up to what the database takes from three servers. Rounds
# alternate (one, three, one, three, ...) so that the machine's drift shows.
#
#   bench/server/many_servers.sh [BUILD_DIR] [OTHER_BINARY]
#
# OTHER_BINARY: a second build measured the same way in each round (an earlier release, say,
# whose connections share 16 counter shards at random offsets). Settings (environment):
# RB_BENCH_SECONDS (10), RB_BENCH_CONNECTIONS (256, each server), RB_BENCH_SERVER_THREADS (4, each server),
# RB_BENCH_DB_CONNECTIONS (4, each server), RB_BENCH_ROUNDS (2).
# Each line also shows the load average, and what the database's sessions waited on, sampled
# every half second (wait event: sessions summed over the samples).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
other=${2:-}
seconds=${RB_BENCH_SECONDS:-10}
conns=${RB_BENCH_CONNECTIONS:-256}
threads=${RB_BENCH_SERVER_THREADS:-4}
db_conns=${RB_BENCH_DB_CONNECTIONS:-4}
rounds=${RB_BENCH_ROUNDS:-2}
for tool in wrk psql; do command -v $tool >/dev/null || { echo "many_servers.sh: $tool is missing" >&2; exit 1; }; done
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d /tmp/rb-many-servers.XXXXXX)
chmod 0755 "$work"
pg_dir=$work/pg
pg_url="postgresql://rallybrawl@/postgres?host=$pg_dir/sock&port=5432"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "$root/server/tests/pg_cluster.sh" stop "$pg_dir" || true
  rm -rf "$work"
}
trap cleanup EXIT

# As bench/server/run.sh: durable, sized for a write-heavy load.
RB_PG_OPTIONS="-c max_wal_size=8GB -c min_wal_size=4GB -c wal_buffers=64MB -c checkpoint_timeout=15min" \
  "$root/server/tests/pg_cluster.sh" start "$pg_dir" >/dev/null
psql -q "$pg_url" -v ON_ERROR_STOP=1 \
  -c "CREATE TABLE wal_warmup AS SELECT repeat('x', 1000) AS filler FROM generate_series(1, 600000)" \
  -c "DROP TABLE wal_warmup" -c "CHECKPOINT"

ports=()
start_servers() {  # BINARY COUNT
  local bin=$1 count=$2
  ports=()
  pids=()
  for i in $(seq "$count"); do
    local log=$work/server-$i-$RANDOM.log
    "$bin" --port 0 --rate-limit off --access-log off --threads "$threads" --db "$pg_url" \
      --db-connections "$db_conns" --max-connections-per-address 100000 2>"$log" >/dev/null &
    pids+=($!)
    local port=""
    port=$(server_port "$log")
    ports+=("$port")
  done
}

stop_servers() {
  for p in "${pids[@]}"; do kill -TERM "$p"; done
  for p in "${pids[@]}"; do wait "$p" || true; done
  pids=()
}

# measure LABEL: savewin over every started server for $seconds; prints the summed rate.
measure() {
  local label=$1 n=${#ports[@]} i out
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  for i in $(seq 0 $((n - 1))); do
    wrk -t$((6 / n > 0 ? 6 / n : 1)) -c"$conns" -d"${seconds}s" --latency -s "$here/savewin.lua" \
      "http://127.0.0.1:${ports[$i]}" >"$work/wrk-$i.txt" 2>&1 &
  done
  local waits=""
  for _ in $(seq $((seconds * 2 - 2))); do
    sleep 0.5
    waits+=$(psql "$pg_url" -Atc "SELECT COALESCE(wait_event_type || ':' || wait_event, 'CPU') FROM pg_stat_activity
      WHERE backend_type = 'client backend' AND state = 'active' AND pid <> pg_backend_pid()")$'\n'
  done
  wait $(jobs -p | grep -v -x -F "$(printf '%s\n' "${pids[@]}")") 2>/dev/null || true
  local total=0 p99s="" errors=""
  for i in $(seq 0 $((n - 1))); do
    out=$(cat "$work/wrk-$i.txt")
    total=$(awk -v t="$total" -v r="$(awk '/Requests\/sec/ {print $2}' <<<"$out")" 'BEGIN {printf "%.0f", t + r}')
    p99s+="$(awk '$1 == "99%" {print $2}' <<<"$out") "
    errors+=$(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr -s ' ' | tr '\n' ';' || true)
  done
  local top
  top=$(grep -v '^$' <<<"$waits" | sort | uniq -c | sort -rn | head -3 | awk '{printf "%s %s, ", $2, $1}')
  printf '%-38s %9s wins/s   p99 %-28s load %-6s waits: %s%s\n' "$label" "$total" "$p99s" "$load" "${top%, }" \
    "${errors:+  $errors}"
}

echo "savewin on one PostgreSQL: $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "each server --threads $threads --db-connections $db_conns, and wrk with $conns connections to each (6 threads in all), ${seconds}s"
for bin in "$build/rallybrawl-server" ${other:+"$other"}; do
  start_servers "$bin" 1; stop_servers  # migrates the schema
done
start_servers "$build/rallybrawl-server" 3
seconds_saved=$seconds; seconds=5
measure "warm-up (discarded)"
seconds=$seconds_saved
stop_servers
for round in $(seq "$rounds"); do
  for bin in "$build/rallybrawl-server" ${other:+"$other"}; do
    name=$([ "$bin" = "$build/rallybrawl-server" ] && echo this || echo other)
    for count in 1 3; do
      start_servers "$bin" "$count"
      measure "round $round, $name build, $count server(s)"
      stop_servers
    done
  done
done
