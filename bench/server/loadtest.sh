#!/usr/bin/env bash
# Load test of quellaro-server against nginx serving the same app-info record as a static
# file. Loopback only, about 45 s in all, stops by itself.
#
#   bench/server/loadtest.sh BUILD_DIR [SECONDS_PER_RUN]
#
# Needs wrk and nginx (nginx-light). Builds nothing: BUILD_DIR must hold
# server/quellaro-server. Serves BUILD_DIR/content/out/server when it exists, else a small
# generated content folder.
set -euo pipefail

build=${1:?usage: loadtest.sh BUILD_DIR [SECONDS_PER_RUN]}
build=$(cd "$build" && pwd)  # nginx needs absolute paths
seconds=${2:-10}
connections=64
wrk_threads=4
server_bin="$build/server/quellaro-server"
[[ -x "$server_bin" ]] || { echo "loadtest: no $server_bin (build the target quellaro-server first)" >&2; exit 2; }
command -v wrk >/dev/null || { echo "loadtest: wrk is not installed" >&2; exit 2; }
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x "$nginx_bin" ]] || { echo "loadtest: nginx is not installed" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quellaro-loadtest.XXXXXX")
server_pid=""
cleanup() {
  # Only the two processes this script started.
  [[ -n "$server_pid" ]] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  if [[ -f "$tmp/nginx.pid" ]]; then kill -TERM "$(cat "$tmp/nginx.pid")" 2>/dev/null || true; fi
  sleep 0.2
  rm -rf "$tmp"
}
trap cleanup EXIT
[[ -n "${QUELLARO_LOADTEST_KEEP:-}" ]] && echo "raw wrk output in $QUELLARO_LOADTEST_KEEP"

# --- content ------------------------------------------------------------------------------
content="$build/content/out/server"
if [[ ! -f "$content/app_info.json" ]]; then
  content="$tmp/content"
  mkdir -p "$content/worlds" "$content/slots" "$content/alert"
  {
    printf '{"version":1,"bonusCollectTime":14400,"inAppCoins":[1000,2500,6000,14000,40000,100000],'
    printf '"inAppDiscounts":[0,10,20,30,40,50],"rubies_required":['
    for i in $(seq 1 150); do printf '%s%d' "$([[ $i -gt 1 ]] && echo ,)" $((i * 40)); done
    printf '],"worlds":['
    for w in 1 2; do
      printf '%s{"world":"World%d","levels":[' "$([[ $w -gt 1 ]] && echo ,)" "$w"
      for c in 1 2 3 4 5; do
        printf '%s{"city":"City%d%d","slot_path":"worlds/World%d/slots/City%d%d/","activated":true,' \
          "$([[ $c -gt 1 ]] && echo ,)" "$w" "$c" "$w" "$w" "$c"
        printf '"levelInfo":{"required":%d,"amount":3},"pays":{"1":[0,0,5,20,100],"2":[0,0,4,15,80]}}' $((w * c))
      done
      printf ']}'
    done
    printf ']}\n'
  } > "$content/app_info.json"
fi
record_bytes=$(stat -c %s "$content/app_info.json")

# --- ports --------------------------------------------------------------------------------
free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 40000))
    if [[ -z "$(ss -Htln "sport = :$p")" ]]; then echo "$p"; return 0; fi
  done
  echo "loadtest: no free loopback port found" >&2
  return 1
}

# --- quellaro-server ----------------------------------------------------------------------
"$server_bin" --listen 127.0.0.1:0 --content "$content" --db "$tmp/tokens.sqlite" \
  >"$tmp/server.out" 2>/dev/null &
server_pid=$!
for _ in $(seq 1 100); do
  grep -q "listening on" "$tmp/server.out" 2>/dev/null && break
  sleep 0.05
done
server_port=$(sed -n 's/^quellaro-server listening on .*:\([0-9]*\)$/\1/p' "$tmp/server.out" | head -1)
[[ -n "$server_port" ]] || { echo "loadtest: quellaro-server did not start" >&2; exit 1; }

# --- nginx, as this user, everything in the temporary folder -------------------------------
nginx_port=$(free_port)
mkdir -p "$tmp/nginx"
user_line=""
[[ $(id -u) -eq 0 ]] && user_line="user $(id -un);"
cat >"$tmp/nginx.conf" <<CONF
$user_line
worker_processes auto;
daemon off;
pid $tmp/nginx.pid;
error_log $tmp/nginx/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $tmp/nginx/body;
  proxy_temp_path $tmp/nginx/proxy;
  fastcgi_temp_path $tmp/nginx/fastcgi;
  uwsgi_temp_path $tmp/nginx/uwsgi;
  scgi_temp_path $tmp/nginx/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port;
    location = /app_info.json {
      default_type application/json;
      alias $content/app_info.json;
    }
  }
}
CONF
"$nginx_bin" -p "$tmp/nginx" -c "$tmp/nginx.conf" -e "$tmp/nginx/error.log" 2>>"$tmp/nginx/error.log" &
for _ in $(seq 1 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$nginx_port/app_info.json" 2>/dev/null && break
  sleep 0.05
done
curl -sf -o /dev/null "http://127.0.0.1:$nginx_port/app_info.json" ||
  { echo "loadtest: nginx did not start:" >&2; cat "$tmp/nginx/error.log" >&2; exit 1; }

# --- request bodies, as the game builds them: command=urlEscape(b64hash(json)) -------------
b64hash() {  # base64, reversed, leading "=" moved to the end
  local r
  r=$(printf '%s' "$1" | base64 -w0 | rev)
  local pad=${r%%[!=]*}
  printf '%s%s' "${r#"$pad"}" "$pad"
}
url_escape() { sed -e 's/%/%25/g' -e 's/+/%2B/g' -e 's|/|%2F|g' -e 's/=/%3D/g'; }
post_script() {  # $1 file, $2 body
  cat >"$1" <<LUA
wrk.method = "POST"
wrk.body = "$2"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
}
post_script "$tmp/app_info.lua" "get_app_info=$(b64hash '{"os":"Android"}' | url_escape)"
post_script "$tmp/chest.lua" "getBonusChestTime=$(b64hash '[]' | url_escape)"

# --- runs ---------------------------------------------------------------------------------
to_ms() {  # wrk latency "812.00us" / "1.23ms" / "1.01s" -> ms
  awk -v v="$1" 'BEGIN {
    n = v + 0
    if (v ~ /us$/) n = n / 1000; else if (v ~ /ms$/) n = n; else if (v ~ /s$/) n = n * 1000
    printf "%.3f", n }'
}
run() {  # $1 name, rest: wrk arguments
  local name=$1; shift
  timeout $((seconds + 20)) wrk -t"$wrk_threads" -c"$connections" -d"${seconds}s" --latency "$@" \
    >"$tmp/$name.wrk" 2>&1 || true
  local rps p99 errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$tmp/$name.wrk")
  p99=$(awk '$1 == "99%" {print $2}' "$tmp/$name.wrk")
  errors=$(awk '/Socket errors:/ {gsub(",", ""); s += $4 + $6 + $8 + $10}
                /Non-2xx or 3xx responses:/ {s += $5}
                END {print s + 0}' "$tmp/$name.wrk")
  [[ -n "${QUELLARO_LOADTEST_KEEP:-}" ]] && cp "$tmp/$name.wrk" "$QUELLARO_LOADTEST_KEEP/" || true
  echo "$name ${rps:-0} $(to_ms "${p99:-0s}") ${errors:-0}"
}

script_url="http://127.0.0.1:$server_port/slots/slotscript_102.php"
echo "quellaro-server 127.0.0.1:$server_port, nginx 127.0.0.1:$nginx_port; record $record_bytes bytes;" \
  "$connections connections, $wrk_threads wrk threads, ${seconds} s per run, $(nproc) cores"
# nginx runs before and after the server, and its mean is the reference, so a change in
# the machine's load during the test doesn't favour either side.
results=()
results+=("$(run nginx_static "http://127.0.0.1:$nginx_port/app_info.json")")
results+=("$(run get_app_info -s "$tmp/app_info.lua" "$script_url")")
results+=("$(run getBonusChestTime -s "$tmp/chest.lua" "$script_url")")
results+=("$(run nginx_static_again "http://127.0.0.1:$nginx_port/app_info.json")")

nginx_rps=$(printf '%s\n%s\n' "${results[0]}" "${results[3]}" | awk '{s += $2} END {printf "%.2f", s / 2}')
printf '\n%-20s %12s %10s %8s  %s\n' "target" "requests/s" "p99 ms" "errors" "holds"
all_hold=1
for line in "${results[@]}"; do
  read -r name rps p99 errors <<<"$line"
  verdict="-"
  if [[ $name != nginx_static* ]]; then
    if awk -v r="$rps" -v n="$nginx_rps" -v p="$p99" -v e="$errors" \
         'BEGIN { exit !(r >= n / 2 && p < 10 && e == 0) }'; then
      verdict="yes"
    else
      verdict="NO (need >= half of nginx req/s, p99 < 10 ms, 0 errors)"
      all_hold=0
    fi
  fi
  printf '%-20s %12s %10s %8s  %s\n' "$name" "$rps" "$p99" "$errors" "$verdict"
done
echo "nginx reference (mean of both runs): $nginx_rps requests/s"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
[[ $all_hold -eq 1 ]] && echo "targets hold" || echo "targets do NOT hold"
