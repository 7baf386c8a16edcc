# Shared by the server's bench scripts (sourced, not run).

# Prints the port of the server whose log is LOG once it says it is listening; shows the log and
# exits when it does not within 10 s.
server_port() {  # LOG
  local log=$1 port=""
  for _ in $(seq 200); do
    port=$(grep -o 'listening on [^ ]*' "$log" 2>/dev/null | sed 's/.*://' || true)
    [ -n "$port" ] && { echo "$port"; return 0; }
    sleep 0.05
  done
  cat "$log" >&2
  exit 1
}
