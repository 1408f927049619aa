#!/usr/bin/env bash
# CPU cost of the game's window: a spinning machine ("Paris", autoplay) in a 1136 x 640
# window on a virtual X display (Xvfb, no GPU: GL falls back to a software driver), against a
# local game server. Prints the process's CPU time per drawn frame over the measured span and
# the frame rate.
#
#   bench/window/window_cpu.sh BUILD_DIR [SECONDS] [GAME FLAGS...]
#   e.g. bench/window/window_cpu.sh build/release 60 --renderer accelerated
#
# WINDOW_CPU_FULLSCREEN=1 opens the window full screen (the frame scaled to the 1280 x 720
# display, letterboxed); WINDOW_CPU_KEEP_LOG=FILE keeps the game's log there.
# Needs Xvfb (Debian package xvfb). Builds nothing: BUILD_DIR must hold game/quellaro,
# server/quellaro-server and content/out/server.
set -euo pipefail
source "$(dirname "$0")/../../scripts/local_server.sh"

build=${1:?usage: window_cpu.sh BUILD_DIR [SECONDS] [GAME FLAGS...]}
build=$(cd "$build" && pwd)
seconds=${2:-60}
shift $(($# >= 2 ? 2 : 1))
warmup=8  # start-up, the machine's package and the first spins are not measured
game="$build/game/quellaro"
server="$build/server/quellaro-server"
for f in "$game" "$server" "$build/content/out/server/app_info.json"; do
  [[ -e "$f" ]] || { echo "window_cpu: no $f (build the game, the server and the content first)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "window_cpu: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quellaro-window.XXXXXX")
xvfb_pid="" server_pid="" game_pid=""
cleanup() {
  # Only the processes this script started.
  for p in "$game_pid" "$server_pid" "$xvfb_pid"; do
    [[ -n "$p" ]] && kill -TERM "$p" 2>/dev/null && wait "$p" 2>/dev/null || true
  done
  [[ -n "${WINDOW_CPU_KEEP_LOG:-}" ]] && cp "$tmp/game.log" "$WINDOW_CPU_KEEP_LOG"
  rm -rf "$tmp"
}
trap cleanup EXIT

# A display number nobody uses.
display=""
for n in $(seq 90 140); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  display=$n
  break
done
[[ -n "$display" ]] || { echo "window_cpu: no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done

start_local_server "$build" "$tmp/tokens.sqlite" "$tmp/server.log" window_cpu quiet

if [[ -n "${WINDOW_CPU_FULLSCREEN:-}" ]]; then
  mkdir -p "$tmp/documents"
  echo '{"window": {"x": 0, "y": 0, "width": 1136, "height": 640, "fullscreen": true}}' >"$tmp/documents/preferences.json"
fi

# Holding Space starts autoplay; the run ends by itself a little after the measured span.
run_ms=$(((warmup + seconds + 3) * 1000))
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$game" --server "http://127.0.0.1:$port" \
  --documents "$tmp/documents" --temp "$tmp/temp" --slot Paris \
  --key 4000:space:1500 --run-ms "$run_ms" "$@" >"$tmp/game.log" 2>&1 &
game_pid=$!

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }

sleep "$warmup"
kill -0 "$game_pid" 2>/dev/null || { echo "window_cpu: the game ended early:" >&2; cat "$tmp/game.log" >&2; exit 1; }
c0=$(cpu_ticks)
t0=$(date +%s.%N)
kill -USR1 "$game_pid"  # the game logs how many frames it has drawn
sleep "$seconds"
kill -USR1 "$game_pid"
c1=$(cpu_ticks)
t1=$(date +%s.%N)
sleep 0.3
wait "$game_pid" || true
game_pid=""

mapfile -t counts < <(grep -o 'frames drawn: [0-9]*' "$tmp/game.log" | awk '{print $3}')
if [[ ${#counts[@]} -lt 2 ]]; then
  echo "window_cpu: the game did not report its frames (SIGUSR1); its log:" >&2
  tail -20 "$tmp/game.log" >&2
  exit 1
fi
grep -m1 'render:' "$tmp/game.log" || true
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v f0="${counts[0]}" -v f1="${counts[1]}" -v hz="$ticks" '
  BEGIN {
    wall = t1 - t0; cpu = (c1 - c0) / hz; n = f1 - f0; per = 0
    if (n > 0) per = cpu * 1000 / n
    printf "window_cpu: %.1f s wall, %.2f s CPU, %d frames (%.1f fps), %.2f ms CPU per frame, %.1f %% of a core\n",
           wall, cpu, n, n / wall, per, cpu * 100 / wall
  }'
