#!/usr/bin/env bash
# Start-up of the game beside a bare SDL program that shows the same splash, measured in the
# same run, whole processes, headless, with the content already cached:
#   first step:  quellaro --headless --run-ms 1           vs  bench_bare_splash (same scale)
#                (the wall-clock loop takes its first step at once, as --fast does)
#   lobby:       quellaro --headless --fast --run-ms T    (T: the virtual time the lobby shows)
# Prints, over ROUNDS alternating rounds, the median wall time and the median CPU time (user +
# system, the process and its threads) of each, the ratios, and how many shared libraries each
# program loads before its main. On a busy machine the wall
# times grow with the wait for a processor; the CPU times do not.
#
#   bench/startup/startup.sh BUILD_DIR [ROUNDS] [SCALE]
#
# Builds nothing: BUILD_DIR must hold game/quellaro, server/quellaro-server,
# bench/engine/app/bench_bare_splash and content/out.
set -euo pipefail
source "$(dirname "$0")/../../scripts/local_server.sh"
export LC_ALL=C

build=${1:?usage: startup.sh BUILD_DIR [ROUNDS] [SCALE]}
build=$(cd "$build" && pwd)
rounds=${2:-21}
scale=${3:-2}
game="$build/game/quellaro"
bare="$build/bench/engine/app/bench_bare_splash"
server="$build/server/quellaro-server"
assets="$build/content/out/assets"
splash="$assets/loading_bg.png"
[[ $scale == 2 ]] && splash="$assets/loading_bg@2x.png"
for f in "$game" "$bare" "$server" "$splash"; do
  [[ -e "$f" ]] || { echo "startup: no $f (build the game, the server, the benchmarks and the content)" >&2; exit 2; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quellaro-startup.XXXXXX")
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

start_local_server "$build" "$tmp/tokens.sqlite" "$tmp/server.log" startup quiet

flags=(--headless --scale "$scale" --server "http://127.0.0.1:$port" --documents "$tmp/documents" --temp "$tmp/temp")
# A first run downloads and caches the content; a second, from the cache, says when the lobby
# ("start") has shown ("sceneShown": its cross-fade has ended).
"$game" "${flags[@]}" --fast --run-ms 6000 >"$tmp/first.log" 2>&1
"$game" "${flags[@]}" --fast --run-ms 6000 --log-events "$tmp/events.jsonl" >"$tmp/second.log" 2>&1
lobby_ms=$(grep '"name":"sceneShown"' "$tmp/events.jsonl" | grep '"scene":"start"' | head -n1 |
           sed 's/.*"t":\([0-9.]*\).*/\1/') || true
[[ -n "$lobby_ms" ]] || { echo "startup: the lobby never showed; the game said:" >&2; tail -5 "$tmp/second.log" >&2; exit 1; }
lobby_ms=$(awk -v t="$lobby_ms" 'BEGIN { printf "%d", t + 1 }')

# measure FILE COMMAND...: runs the command and appends "wall_ms cpu_ms" to FILE. The CPU time is
# that of the finished children, from `times` run in this shell (not in a subshell, whose
# children are its own).
cpu_of() {  # the children's user + system ms in a file written by `times`
  tail -n1 "$1" | awk '{ total = 0
    for (i = 1; i <= 2; ++i) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60000 + p[2] * 1000 }
    printf "%.3f", total }'
}
measure() {
  local file=$1 t0 t1
  shift
  times >"$tmp/times0"
  t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  t1=$EPOCHREALTIME
  times >"$tmp/times1"
  awk -v a="$t0" -v b="$t1" -v c="$(cpu_of "$tmp/times0")" -v d="$(cpu_of "$tmp/times1")" \
    'BEGIN { printf "%.3f %.3f\n", (b - a) * 1000, d - c }' >>"$file"
}
median() {  # median of column COLUMN of FILE
  awk -v k="$2" '{ print $k }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { m = (NR + 1) / 2; printf "%.1f", (v[int(m)] + v[int(m + 0.5)]) / 2 }'
}

for name in game fast bare lobby; do : >"$tmp/$name"; done
for _ in $(seq 1 "$rounds"); do
  measure "$tmp/game" "$game" "${flags[@]}" --run-ms 1
  measure "$tmp/fast" "$game" "${flags[@]}" --fast --run-ms 1
  measure "$tmp/bare" "$bare" "$splash" --scale "$scale"
  measure "$tmp/lobby" "$game" "${flags[@]}" --fast --run-ms "$lobby_ms"
done
echo "startup (scale $scale, $rounds rounds, medians of whole processes; wall ms / CPU ms):"
row() { printf '  %-32s %8s / %s\n' "$1" "$(median "$tmp/$2" 1)" "$(median "$tmp/$2" 2)"; }
row "quellaro --run-ms 1:" game
row "quellaro --fast --run-ms 1:" fast
row "bare SDL splash:" bare
row "to the lobby ($lobby_ms ms virtual):" lobby
ratio() { awk -v a="$(median "$tmp/$1" "$3")" -v b="$(median "$tmp/$2" "$3")" 'BEGIN { printf "%.2f", a / b }'; }
echo "  first step / bare splash:        wall $(ratio game bare 1) x, CPU $(ratio game bare 2) x" \
     "(with --fast: wall $(ratio fast bare 1) x, CPU $(ratio fast bare 2) x)"
# What the dynamic loader maps before main (libraries opened later, when first needed, are not counted).
libraries() { ldd "$1" 2>/dev/null | wc -l; }  # as `ldd | wc -l` counts them (the vDSO included)
echo "  shared libraries loaded at start: quellaro $(libraries "$game"), bare SDL splash $(libraries "$bare")"
