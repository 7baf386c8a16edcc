#!/usr/bin/env bash
# Load figures of rallybrawl-server on loopback, measured side by side against SQLite and
# PostgreSQL with wrk (Debian package "wrk"; seeding uses the "sqlite3" and PostgreSQL clients).
#
#   bench/server/run.sh [BUILD_DIR]
#
# For each store: the HTTP limit (a path the server does not know: 404, no database), savewin,
# getstatestandings with ~10 thousand and with 10 million stored wins, and the same again while
# 10,000 idle keep-alive connections are held. Everything runs on 127.0.0.1 and is bounded in time.
# Settings (environment): RB_BENCH_SECONDS (10), RB_BENCH_CONNECTIONS (256), RB_BENCH_WRK_THREADS (6),
# RB_BENCH_SERVER_THREADS (8), RB_BENCH_DB_CONNECTIONS (4), RB_BENCH_IDLE (10000),
# RB_BENCH_BIG (10000000), RB_BENCH_BACKENDS ("sqlite postgresql"), RB_BENCH_SAVEWIN_RUNS (4: savewin
# back to back, to show that the rate holds as the database and its log grow).
# Each figure after a 404 phase is also shown as a share of that phase's 404 rate.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
bin=$build/rallybrawl-server
seconds=${RB_BENCH_SECONDS:-10}
conns=${RB_BENCH_CONNECTIONS:-256}
wrk_threads=${RB_BENCH_WRK_THREADS:-6}
server_threads=${RB_BENCH_SERVER_THREADS:-8}
db_conns=${RB_BENCH_DB_CONNECTIONS:-4}
idle=${RB_BENCH_IDLE:-10000}
big=${RB_BENCH_BIG:-10000000}
backends=${RB_BENCH_BACKENDS:-sqlite postgresql}
savewin_runs=${RB_BENCH_SAVEWIN_RUNS:-4}
small=10000
base=/webapps/games/rallybrawl

for tool in wrk python3 sqlite3 psql; do
  command -v $tool >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$bin" ] || { echo "run.sh: build $bin first" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d /tmp/rb-server-bench.XXXXXX)
chmod 0755 "$work"
pg_dir=$work/pg
pg_url="postgresql://rallybrawl@/postgres?host=$pg_dir/sock&port=5432"
server_pid=""
idle_pid=""
started_pg=0

cleanup() {
  [ -n "$idle_pid" ] && kill "$idle_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ "$started_pg" = 1 ] && "$root/server/tests/pg_cluster.sh" stop "$pg_dir" || true
  rm -rf "$work"
}
trap cleanup EXIT

port=""
start_server() {  # args: extra flags
  local log=$work/server-$RANDOM.log
  # Every client here is 127.0.0.1, the idle connections too: lift the per-address cap.
  "$bin" --port 0 --rate-limit off --threads "$server_threads" --max-connections-per-address 100000 "$@" \
    2>"$log" >/dev/null &
  server_pid=$!
  port=""
  for _ in $(seq 200); do
    port=$(grep -o 'listening on [^ ]*' "$log" 2>/dev/null | sed 's/.*://' || true)
    [ -n "$port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.05
  done
  echo "run.sh: the server did not start" >&2; cat "$log" >&2; exit 1
}

stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=""
}

# write_counters: the server's stored wins, its writers' transactions and their seconds (/metrics).
write_counters() {
  python3 - "$port" <<'PY'
import sys, urllib.request
text = urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/metrics", timeout=10).read().decode()
values = dict(line.split(" ", 1) for line in text.splitlines() if line and not line.startswith("#"))
print(values["rallybrawl_wins_stored_total"], values["rallybrawl_write_transactions_total"],
      values["rallybrawl_write_transaction_seconds_total"])
PY
}

# measure LABEL TARGET [LUA]: one wrk run; prints requests/s, p50, p99 and anything unexpected.
# A savewin run also shows how many wins shared a commit and how long a transaction took.
measure() {
  local label=$1 target=$2 lua=${3:-}
  local out before=""
  [ -n "$lua" ] && before=$(write_counters)
  if [ -n "$lua" ]; then
    out=$(wrk -t"$wrk_threads" -c"$conns" -d"${seconds}s" --latency -s "$lua" "http://127.0.0.1:$port" 2>&1)
  else
    out=$(wrk -t"$wrk_threads" -c"$conns" -d"${seconds}s" --latency "http://127.0.0.1:$port$target" 2>&1)
  fi
  local rps p50 p99 other
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  other=$(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr -s ' ' | tr '\n' ';' || true)
  local share="" commits=""
  if [ -n "$before" ]; then
    commits=$(awk -v b="$before" -v a="$(write_counters)" 'BEGIN {
      split(b, x, " "); split(a, y, " "); n = y[2] - x[2]
      if (n > 0) printf "%.1f wins a transaction, %.2f ms each", (y[1] - x[1]) / n, 1000 * (y[3] - x[3]) / n }')
  fi
  if [[ $label == 404* ]]; then limit_rps=$rps
  elif [ -n "${limit_rps:-}" ]; then share=$(awk -v a="$rps" -v b="$limit_rps" 'BEGIN {printf "%.0f%% of 404", 100 * a / b}'); fi
  printf '%-12s %-34s %12s req/s   p50 %-9s p99 %-9s %-11s %s%s\n' "$backend" "$label" "$rps" "$p50" "$p99" "$share" "$other" "$commits"
}

count_wins() {
  if [ "$backend" = sqlite ]; then sqlite3 "$work/data/rallybrawl.sqlite3" "SELECT COUNT(*) FROM wins"
  else psql "$pg_url" -Atc "SELECT COUNT(*) FROM wins"; fi
}

# seed N: adds N wins straight to the database (server stopped), log rows and counters together.
# They are stamped with the time now: wins from long ago would be folded into daily counts by the
# server's retention while it is measured.
seed() {
  local n=$1 now_us
  now_us=$(date +%s%6N)
  local counters="INSERT INTO state_counters (state_name, shard, democratic, republican)
      SELECT state_name, 0, SUM(party = 'democratic'), SUM(party = 'republican') FROM wins
      WHERE player_id LIKE 'seed-%' GROUP BY state_name
      ON CONFLICT (state_name, shard) DO UPDATE SET democratic = excluded.democratic, republican = excluded.republican"
  local states="'OHIO','TEXAS','FLORIDA','New-Jersey','CALIFORNIA','NEW-YORK','GEORGIA','IOWA','UTAH','Rhode-Island'"
  if [ "$backend" = sqlite ]; then
    # Counter rows of shard 0 hold only seeded wins here: the server's own wins go to shard 0 too,
    # so add rather than set.
    sqlite3 "$work/data/rallybrawl.sqlite3" >/dev/null <<SQL
BEGIN;
CREATE TEMP TABLE seed_before AS SELECT state_name, SUM(party = 'democratic') AS d, SUM(party = 'republican') AS r
  FROM wins WHERE player_id LIKE 'seed-%' GROUP BY state_name;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $n)
INSERT INTO wins (state_name, party, fight_time_s, player_id, created_us)
  SELECT json_extract(json_array($states), '\$[' || (i % 10) || ']'),
         CASE i % 2 WHEN 0 THEN 'democratic' ELSE 'republican' END, 37.5, 'seed-' || i, $now_us FROM n;
INSERT INTO state_counters (state_name, shard, democratic, republican)
  SELECT w.state_name, 0, SUM(w.party = 'democratic') - COALESCE(b.d, 0), SUM(w.party = 'republican') - COALESCE(b.r, 0)
  FROM wins w LEFT JOIN seed_before b ON b.state_name = w.state_name
  WHERE w.player_id LIKE 'seed-%' GROUP BY w.state_name
  ON CONFLICT (state_name, shard) DO UPDATE SET democratic = democratic + excluded.democratic,
                                                republican = republican + excluded.republican;
COMMIT;
PRAGMA wal_checkpoint(TRUNCATE);
SQL
  else
    psql -q "$pg_url" -v ON_ERROR_STOP=1 <<SQL
BEGIN;
CREATE TEMP TABLE seed_rows AS
  SELECT (ARRAY[$states])[1 + i % 10] AS state_name,
         CASE i % 2 WHEN 0 THEN 'democratic' ELSE 'republican' END AS party FROM generate_series(1, $n) AS i;
INSERT INTO wins (state_name, party, fight_time_s, player_id, created_us)
  SELECT state_name, party, 37.5, 'seed-' || nextval('wins_id_seq'), $now_us FROM seed_rows;
INSERT INTO state_counters (state_name, shard, democratic, republican)
  SELECT state_name, 15, COUNT(*) FILTER (WHERE party = 'democratic'), COUNT(*) FILTER (WHERE party = 'republican')
  FROM seed_rows GROUP BY state_name
  ON CONFLICT (state_name, shard) DO UPDATE SET democratic = state_counters.democratic + EXCLUDED.democratic,
                                                republican = state_counters.republican + EXCLUDED.republican;
COMMIT;
VACUUM ANALYZE wins;
CHECKPOINT;
SQL
  fi
}

echo "rallybrawl-server load figures: $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "wrk -t$wrk_threads -c$conns -d${seconds}s --latency; server --threads $server_threads --rate-limit off (access log on, to a file); PostgreSQL --db-connections $db_conns"
for backend in $backends; do
  limit_rps=""
  if [ "$backend" = sqlite ]; then
    flags=(--data-dir "$work/data")
    start_server "${flags[@]}"; stop_server  # creates the schema
  else
    # Durable as shipped (fsync and synchronous_commit on); sized for a write-heavy load. A large
    # min_wal_size keeps the WAL segments written so far for reuse after a checkpoint instead of
    # deleting them, so the measured phases write into recycled, already allocated segments.
    RB_PG_OPTIONS="-c max_wal_size=8GB -c min_wal_size=4GB -c wal_buffers=64MB -c checkpoint_timeout=15min" \
      "$root/server/tests/pg_cluster.sh" start "$pg_dir" >/dev/null
    started_pg=1
    flags=(--db "$pg_url" --db-connections "$db_conns")
    start_server "${flags[@]}"; stop_server
  fi
  start_server "${flags[@]}"
  # Warm-up, not a figure: a fresh database first has to create its log files (PostgreSQL's WAL
  # segments), which is not the steady state. Its wins are removed by the seeding below.
  seconds_saved=$seconds; seconds=5
  measure "savewin (warm-up, discarded)" "" "$here/savewin.lua"
  seconds=$seconds_saved
  stop_server
  if [ "$backend" = sqlite ]; then sqlite3 "$work/data/rallybrawl.sqlite3" "DELETE FROM wins; DELETE FROM state_counters; VACUUM;"
  else
    # A young cluster has to create (zero-fill and sync) a new 16 MB WAL segment every few thousand
    # wins, which stalls the commits waiting behind it. Write about 600 MB of WAL once, so that the
    # checkpoint keeps those segments for reuse, as they would be on a database in service.
    psql -q "$pg_url" -v ON_ERROR_STOP=1 \
      -c "CREATE TABLE wal_warmup AS SELECT repeat('x', 1000) AS filler FROM generate_series(1, 600000)" \
      -c "DROP TABLE wal_warmup" -c "TRUNCATE wins, state_counters" -c "CHECKPOINT"
  fi
  seed "$small"
  start_server "${flags[@]}"
  measure "404 (HTTP limit)" /webapps/nothing
  measure "getstatestandings ($(count_wins) wins)" "$base/getstatestandings.php"
  for run in $(seq "$savewin_runs"); do measure "savewin (run $run of $savewin_runs)" "" "$here/savewin.lua"; done
  [ "$backend" = sqlite ] && echo "sqlite       write-ahead log after the savewin runs: $(stat -c %s "$work/data/rallybrawl.sqlite3-wal") bytes"
  stop_server
  have=$(count_wins)
  [ "$have" -lt "$big" ] && seed $((big - have))
  start_server "${flags[@]}"
  measure "404 (HTTP limit)" /webapps/nothing
  measure "getstatestandings ($(count_wins) wins)" "$base/getstatestandings.php"
  python3 "$here/idle_connections.py" --port "$port" --count "$idle" --seconds $((4 * seconds + 60)) >"$work/idle.txt" &
  idle_pid=$!
  # Measure only once every idle connection is open and has had its first reply.
  for _ in $(seq 600); do grep -q 'connections open' "$work/idle.txt" && break; sleep 0.1; done
  cat "$work/idle.txt"
  sleep 1
  measure "404, $idle idle held" /webapps/nothing
  measure "savewin, $idle idle held" "" "$here/savewin.lua"
  measure "getstatestandings, $idle idle held" "$base/getstatestandings.php"
  kill -TERM "$idle_pid"
  wait "$idle_pid" && echo "$backend: all $idle idle connections held and answering" || echo "$backend: idle connections LOST"
  cat "$work/idle.txt" | tail -1
  idle_pid=""
  stop_server
  if [ "$backend" = postgresql ]; then
    "$root/server/tests/pg_cluster.sh" stop "$pg_dir"
    started_pg=0
  fi
done
