# Sourced by the scripts that run the game against a local game server.
#
# start_local_server BUILD_DIR DB LOG NAME [quiet]
#   Starts BUILD_DIR's quellaro-server on a free loopback port with BUILD_DIR's built content and
#   the token database DB, its standard output in LOG (with quiet, its log lines too). Sets
#   server_pid and port; when no port is announced within 5 s, says so for NAME and exits.
start_local_server() {
  local build=$1 db=$2 log=$3 name=$4 quiet=${5:-}
  if [[ $quiet == quiet ]]; then
    "$build/server/quellaro-server" --listen 127.0.0.1:0 --content "$build/content/out/server" --db "$db" >"$log" 2>&1 &
  else
    "$build/server/quellaro-server" --listen 127.0.0.1:0 --content "$build/content/out/server" --db "$db" >"$log" &
  fi
  server_pid=$!
  port=""
  for _ in $(seq 1 100); do
    port=$(grep -o 'listening on [0-9.]*:[0-9]*' "$log" | head -n1 | sed 's/.*://') || true
    [[ -n "$port" ]] && break
    sleep 0.05
  done
  [[ -n "$port" ]] || { echo "$name: the game server did not start" >&2; exit 1; }
}
