#!/usr/bin/env bash
# The server's memory while clients ask for the web site's largest file and never read it: a
# site whose largest file is RB_BENCH_FILE_BYTES (7,600,000: the browser build's data file) of
# random bytes, then RB_BENCH_READERS (200) clients that request it and read nothing
# (stalled_readers.py). Prints the server's resident memory before and with them, the bytes the
# server counts as sent and unread (/metrics), and the kernel's TCP buffers (/proc/net/sockstat).
#
#   bench/server/stalled_readers.sh [BUILD_DIR] [OTHER_BINARY]
#
# OTHER_BINARY: a second build measured the same way (an earlier release, say).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
other=${2:-}
readers=${RB_BENCH_READERS:-200}
bytes=${RB_BENCH_FILE_BYTES:-7600000}
work=$(mktemp -d /tmp/rb-stalled.XXXXXX)
pid=""
client=""
cleanup() {
  [ -n "$client" ] && kill -TERM "$client" 2>/dev/null || true
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/site"
echo '<!doctype html>' >"$work/site/index.html"
head -c "$bytes" /dev/urandom >"$work/site/rallybrawl.0123456789ab.data"

rss_mib() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
tcp_mib() { awk '$1 == "TCP:" {for (i = 2; i < NF; i++) if ($i == "mem") printf "%.1f", $(i + 1) * 4096 / 1048576}' /proc/net/sockstat; }

measure() {  # BINARY
  local bin=$1 log=$work/server.log port=""
  rm -rf "$work/data"
  "$bin" --port 0 --threads 4 --data-dir "$work/data" --web-root "$work/site" --access-log off \
    --max-connections-per-address 100000 2>"$log" >/dev/null &
  pid=$!
  port=$(server_port "$log")
  curl -s "http://127.0.0.1:$port/" >/dev/null
  sleep 1
  local before tcp0
  before=$(rss_mib "$pid"); tcp0=$(tcp_mib)
  python3 "$here/stalled_readers.py" "$port" /rallybrawl.0123456789ab.data "$readers" 600 >"$work/client.txt" &
  client=$!
  for _ in $(seq 600); do grep -q held "$work/client.txt" 2>/dev/null && break; sleep 0.1; done
  sleep 5  # the server has written what the sockets take
  local with tcp1 unread alive
  with=$(rss_mib "$pid"); tcp1=$(tcp_mib)
  unread=$(curl -s "http://127.0.0.1:$port/metrics" | awk '$1 == "rallybrawl_static_bytes_unread" {print $2}')
  alive=$(kill -0 "$pid" 2>/dev/null && curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/healthz" || echo dead)
  printf '%s: RSS %s MiB before, %s MiB with %d stalled readers of a %d-byte file; kernel TCP buffers %s -> %s MiB; unread by the server'"'"'s count %s; /healthz %s; load %s\n' \
    "$bin" "$before" "$with" "$readers" "$bytes" "$tcp0" "$tcp1" "${unread:-(not counted)}" "$alive" "$(cut -d' ' -f1-3 /proc/loadavg)"
  kill -TERM "$client"; wait "$client" 2>/dev/null || true; client=""
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true; pid=""
}

measure "$build/rallybrawl-server"
[ -n "$other" ] && measure "$other"
true
