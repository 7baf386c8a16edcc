#!/usr/bin/env bash
# Starts or stops the private PostgreSQL cluster of the server tests.
#   pg_cluster.sh start DIR   initialise DIR/data as an unprivileged user and serve it on the
#                             unix socket DIR/sock/.s.PGSQL.5432 only (no TCP), superuser "rallybrawl"
#   pg_cluster.sh restart DIR restart it (fast: sessions are ended), with the same settings
#   pg_cluster.sh stop DIR    stop it and remove DIR
# RB_PG_OPTIONS adds server settings (the load benchmark gives PostgreSQL room for its WAL).
# Fails loudly when Debian's PostgreSQL server binaries are missing (install "postgresql").
set -euo pipefail
action=$1
dir=$2
bin=${RB_PG_BIN:-/usr/lib/postgresql/15/bin}
owner=${RB_PG_USER:-nobody}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid="$owner" --regid="$(id -g "$owner")" --clear-groups -- "$@"
  else "$@"; fi
}

# Immediate: the cluster is removed right after, so a shutdown checkpoint (seconds to a minute on
# a busy disk) would write what nobody reads.
stop_cluster() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}

case "$action" in
  start)
    for tool in initdb pg_ctl postgres; do
      if [ ! -x "$bin/$tool" ]; then
        echo "pg_cluster.sh: $bin/$tool not found; install Debian's postgresql package" >&2
        exit 1
      fi
    done
    stop_cluster
    rm -rf "$dir"
    mkdir -p "$dir/sock"
    [ "$(id -u)" -eq 0 ] && chown -R "$owner" "$dir"
    chmod 0700 "$dir"
    # Only the cluster's owner (and root) can reach the socket folder, so trust is safe here.
    as_owner "$bin/initdb" -D "$dir/data" -U rallybrawl --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir/sock' -p 5432 -c max_connections=300 -c shared_buffers=128MB ${RB_PG_OPTIONS:-}" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    echo "PostgreSQL test cluster running on $dir/sock"
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 30 restart >/dev/null
    ;;
  stop)
    stop_cluster
    rm -rf "$dir"
    ;;
  *)
    echo "usage: pg_cluster.sh start|restart|stop DIR" >&2
    exit 2
    ;;
esac
