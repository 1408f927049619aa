#!/usr/bin/env bash
# Load test of quellaro-server beside nginx serving the same app-info record as a static
# file, on loopback only. About two minutes at the default 5 s per run; stops by itself.
#
#   bench/server/loadtest.sh BUILD_DIR [SECONDS_PER_RUN]
#
# Four loads, each on both servers in the same run, with their targets for quellaro-server:
#   64       64 connections at full rate, ROUNDS rounds alternating with nginx:
#            get_app_info at least 1.0x nginx's requests/s (median of the rounds' ratios),
#            p99 under 5 ms (getBonusChestTime is measured too)
#   1000     1 000 connections at full rate: every connection answered (no wrk error or
#            time-out), p99 under 20 ms
#   idle     10 000 idle keep-alive connections held open (each answered again at the
#            end) while 64 others run at full rate with p99 under 10 ms
#   slowloris 500 connections dripping a request head one byte a second, while a normal
#            client (a new connection per request) has every request answered within 50 ms
#
# Needs wrk, nginx (nginx-light) and python3. Builds nothing: BUILD_DIR must hold
# server/quellaro-server. Serves BUILD_DIR/content/out/server when it exists, else a small
# generated content folder. Environment: QUELLARO_LOADTEST_ROUNDS (default 3),
# QUELLARO_LOADTEST_SERVER (another server binary taking the same flags, to compare),
# QUELLARO_LOADTEST_KEEP (a folder that receives the raw outputs).
set -euo pipefail

build=${1:?usage: loadtest.sh BUILD_DIR [SECONDS_PER_RUN]}
build=$(cd "$build" && pwd)  # nginx needs absolute paths
seconds=${2:-5}
rounds=${QUELLARO_LOADTEST_ROUNDS:-3}
here=$(cd "$(dirname "$0")" && pwd)
tool="$here/conn_tool.py"
idle_count=10000
slow_count=500
server_bin=${QUELLARO_LOADTEST_SERVER:-"$build/server/quellaro-server"}
[[ -x "$server_bin" ]] || { echo "loadtest: no $server_bin (build the target quellaro-server first)" >&2; exit 2; }
command -v wrk >/dev/null || { echo "loadtest: wrk is not installed" >&2; exit 2; }
command -v python3 >/dev/null || { echo "loadtest: python3 is not installed" >&2; exit 2; }
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x "$nginx_bin" ]] || { echo "loadtest: nginx is not installed" >&2; exit 2; }

# 10 000 idle connections, and more, in each of the client and the servers: raise the
# open-file limit (the hard one too when allowed).
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
if [[ $(ulimit -n) != unlimited && $(ulimit -n) -lt $((idle_count + 1000)) ]]; then
  idle_count=$(( $(ulimit -n) - 1000 ))
  echo "loadtest: open-file limit $(ulimit -n): holding only $idle_count idle connections" >&2
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quellaro-loadtest.XXXXXX")
server_pid=""
helper_pids=()
cleanup() {
  # Only the processes this script started.
  for pid in "${helper_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  [[ -n "$server_pid" ]] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  if [[ -f "$tmp/nginx.pid" ]]; then kill -TERM "$(cat "$tmp/nginx.pid")" 2>/dev/null || true; fi
  sleep 0.2
  rm -rf "$tmp"
}
trap cleanup EXIT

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
printf '\x89PNG icon' > "$tmp/Icon.png"
[[ -f "$content/Icon.png" ]] || cp "$tmp/Icon.png" "$content/Icon.png"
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
worker_rlimit_nofile 65536;
daemon off;
pid $tmp/nginx.pid;
error_log $tmp/nginx/error.log warn;
events { worker_connections 20000; }
http {
  access_log off;
  client_body_temp_path $tmp/nginx/body;
  proxy_temp_path $tmp/nginx/proxy;
  fastcgi_temp_path $tmp/nginx/fastcgi;
  uwsgi_temp_path $tmp/nginx/uwsgi;
  scgi_temp_path $tmp/nginx/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port backlog=4096;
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

# --- requests, as the game builds them: command=urlEscape(b64hash(json)) -------------------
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
app_info_body="get_app_info=$(b64hash '{"os":"Android"}' | url_escape)"
post_script "$tmp/app_info.lua" "$app_info_body"
post_script "$tmp/chest.lua" "getBonusChestTime=$(b64hash '[]' | url_escape)"
printf 'POST /slots/slotscript_102.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s' \
  "${#app_info_body}" "$app_info_body" >"$tmp/server.req"
printf 'GET /app_info.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >"$tmp/nginx.req"

# --- runs ---------------------------------------------------------------------------------
to_ms() {  # wrk latency "812.00us" / "1.23ms" / "1.01s" -> ms
  awk -v v="$1" 'BEGIN {
    n = v + 0
    if (v ~ /us$/) n = n / 1000; else if (v ~ /ms$/) n = n; else if (v ~ /s$/) n = n * 1000
    printf "%.3f", n }'
}
keep() { [[ -n "${QUELLARO_LOADTEST_KEEP:-}" ]] && cp "$1" "$QUELLARO_LOADTEST_KEEP/" || true; }
run=0
wrk_run() {  # $1 name, $2 connections, rest: wrk arguments; prints "rps p99 errors"
  local name=$1 conns=$2; shift 2
  local threads=$(( conns < 8 ? conns : 8 ))
  run=$((run + 1))
  local out="$tmp/$run-$name.wrk"
  timeout $((seconds + 30)) wrk -t"$threads" -c"$conns" -d"${seconds}s" --latency "$@" >"$out" 2>&1 || true
  keep "$out"
  local rps p99 errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$out")
  p99=$(awk '$1 == "99%" {print $2}' "$out")
  errors=$(awk '/Socket errors:/ {gsub(",", ""); s += $4 + $6 + $8 + $10}
                /Non-2xx or 3xx responses:/ {s += $5}
                END {print s + 0}' "$out")
  echo "${rps:-0} $(to_ms "${p99:-0s}") ${errors:-0}"
}
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
wait_ready() {  # $1 file of a conn_tool started in the background
  for _ in $(seq 1 1200); do
    grep -q "^ready" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "loadtest: $1 never got ready" >&2
  return 1
}

script_url="http://127.0.0.1:$server_port/slots/slotscript_102.php"
nginx_url="http://127.0.0.1:$nginx_port/app_info.json"
echo "quellaro-server 127.0.0.1:$server_port ($(basename "$server_bin")), nginx 127.0.0.1:$nginx_port;" \
  "record $record_bytes bytes; ${seconds} s per run, $rounds rounds at 64 connections; $(nproc) cores;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
all_hold=1
verdict() {  # $1 variable that receives yes or NO, $2 condition for awk, rest: awk -v ...
  local -n result=$1
  local condition=$2
  shift 2
  if awk "$@" "BEGIN { exit !($condition) }" 2>/dev/null; then result=yes; else result=NO; all_hold=0; fi
}

# 64 connections: rounds alternate which server goes first, so that a change in the
# machine's load doesn't favour either side.
: >"$tmp/r64"
for r in $(seq 1 "$rounds"); do
  if (( r % 2 )); then
    n=$(wrk_run nginx 64 "$nginx_url"); a=$(wrk_run app_info 64 -s "$tmp/app_info.lua" "$script_url")
  else
    a=$(wrk_run app_info 64 -s "$tmp/app_info.lua" "$script_url"); n=$(wrk_run nginx 64 "$nginx_url")
  fi
  c=$(wrk_run chest 64 -s "$tmp/chest.lua" "$script_url")
  echo "$n $a $c" >>"$tmp/r64"
done
col() { awk -v c="$1" '{print $c}' "$tmp/r64" | median; }
n_rps=$(col 1); n_p99=$(col 2); a_rps=$(col 4); a_p99=$(col 5); c_rps=$(col 7); c_p99=$(col 8)
errors64=$(awk '{s += $3 + $6 + $9} END {print s + 0}' "$tmp/r64")
ratio=$(awk '{print $4 / $1}' "$tmp/r64" | median)

printf '\n== 64 connections (medians of %d rounds)\n' "$rounds"
printf '%-22s %12s %10s\n' "" "requests/s" "p99 ms"
printf '%-22s %12s %10s\n' "nginx static" "$n_rps" "$n_p99"
printf '%-22s %12s %10s\n' "get_app_info" "$a_rps" "$a_p99"
printf '%-22s %12s %10s\n' "getBonusChestTime" "$c_rps" "$c_p99"
printf 'get_app_info / nginx: %.3f (each round: %s); errors %s\n' "$ratio" \
  "$(awk '{printf "%.3f ", $4 / $1}' "$tmp/r64")" "$errors64"
verdict v1 'r >= 1.0' -v r="$ratio"
verdict v2 'p < 5' -v p="$a_p99"
verdict v3 'e == 0' -v e="$errors64"
echo "target >= 1.0x nginx: $v1; p99 < 5 ms: $v2; no errors: $v3"

# 1 000 connections.
read -r n1_rps n1_p99 n1_err <<<"$(wrk_run nginx_1000 1000 "$nginx_url")"
read -r a1_rps a1_p99 a1_err <<<"$(wrk_run app_info_1000 1000 -s "$tmp/app_info.lua" "$script_url")"
printf '\n== 1 000 connections\n'
printf '%-22s %12s %10s %8s\n' "" "requests/s" "p99 ms" "errors"
printf '%-22s %12s %10s %8s\n' "nginx static" "$n1_rps" "$n1_p99" "$n1_err"
printf '%-22s %12s %10s %8s\n' "get_app_info" "$a1_rps" "$a1_p99" "$a1_err"
verdict v1 'e == 0' -v e="$a1_err"
verdict v2 'p < 20' -v p="$a1_p99"
echo "every connection answered (no error or time-out): $v1; p99 < 20 ms: $v2"

# 10 000 idle keep-alive connections beside 64 busy ones.
idle_run() {  # $1 name, $2 port, $3 request file, rest: wrk arguments
  local name=$1 port=$2 req=$3; shift 3
  python3 "$tool" hold "$port" "$idle_count" "$((seconds + 2))" "$req" >"$tmp/$name.hold" 2>&1 &
  local pid=$!
  helper_pids+=("$pid")
  wait_ready "$tmp/$name.hold" || true
  local figures
  figures=$(wrk_run "$name" 64 "$@")
  wait "$pid" 2>/dev/null || true
  keep "$tmp/$name.hold"
  local held
  held=$(awk '/^held/ {print $2}' "$tmp/$name.hold")
  echo "$figures ${held:-0}"
}
read -r ni_rps ni_p99 ni_err ni_held <<<"$(idle_run nginx_idle "$nginx_port" "$tmp/nginx.req" "$nginx_url")"
read -r ai_rps ai_p99 ai_err ai_held <<<"$(idle_run app_info_idle "$server_port" "$tmp/server.req" \
  -s "$tmp/app_info.lua" "$script_url")"
printf '\n== %d idle keep-alive connections + 64 at full rate\n' "$idle_count"
printf '%-22s %12s %10s %8s %8s\n' "" "requests/s" "p99 ms" "errors" "held"
printf '%-22s %12s %10s %8s %8s\n' "nginx static" "$ni_rps" "$ni_p99" "$ni_err" "$ni_held"
printf '%-22s %12s %10s %8s %8s\n' "get_app_info" "$ai_rps" "$ai_p99" "$ai_err" "$ai_held"
verdict v1 'h == n' -v h="$ai_held" -v n="$idle_count"
verdict v2 'p < 10' -v p="$ai_p99"
verdict v3 'e == 0' -v e="$ai_err"
echo "all $idle_count held: $v1; p99 < 10 ms: $v2; no errors: $v3"

# 500 slowloris connections and a normal client.
slow_run() {  # $1 name, $2 port, $3 request file
  python3 "$tool" slowloris "$2" "$slow_count" "$((seconds + 3))" 1000 >"$tmp/$1.slow" 2>&1 &
  local pid=$!
  helper_pids+=("$pid")
  wait_ready "$tmp/$1.slow" || true
  python3 "$tool" probe "$2" "$seconds" 20 "$3" >"$tmp/$1.probe" 2>&1 || true
  wait "$pid" 2>/dev/null || true
  keep "$tmp/$1.slow"
  keep "$tmp/$1.probe"
  cat "$tmp/$1.probe"
}
ns=$(slow_run nginx_slow "$nginx_port" "$tmp/nginx.req")
as=$(slow_run app_info_slow "$server_port" "$tmp/server.req")
printf '\n== %d slowloris connections + a normal client (a new connection per request)\n' "$slow_count"
echo "nginx static:  $ns"
echo "get_app_info:  $as"
a_max=$(sed -n 's/.*max \([0-9.]*\) ms.*/\1/p' <<<"$as")
a_failed=$(sed -n 's/.* \([0-9]*\) failed.*/\1/p' <<<"$as")
verdict v1 'm < 50 && f == 0' -v m="${a_max:-1e9}" -v f="${a_failed:-1}"
echo "every request within 50 ms: $v1"

echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ $all_hold -eq 1 ]] && echo "targets hold" || echo "targets do NOT hold"
