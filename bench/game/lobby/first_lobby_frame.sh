#!/usr/bin/env bash
# Wall time from the start of the program to the first lobby frame, with the content cached and
# the game server up: the game runs headless and --fast until the lobby's cross-fade has ended
# (the virtual moment the event log shows "sceneShown" for "start") and exits; the whole process
# is timed. Prints each run and the median.
#   bench/game/lobby/first_lobby_frame.sh build/release [runs]
set -euo pipefail
source "$(dirname "$0")/../../../scripts/local_server.sh"
build=${1:?usage: first_lobby_frame.sh BUILD_DIR [RUNS]}
runs=${2:-9}
work=$(mktemp -d)
portfile=$work/port
trap 'kill "${server_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
start_local_server "$build" "$work/tokens.sqlite" "$portfile" first_lobby_frame quiet
game=("$build/game/quellaro" --headless --fast --server "http://127.0.0.1:$port" --documents "$work/docs"
      --temp "$work/temp" --seed 1)
# The first run fetches and caches the world and the first city, and tells when the lobby is up.
"${game[@]}" --run-ms 6000 --log-events "$work/events.jsonl" >/dev/null 2>&1
shown=$(grep '"name":"sceneShown"' "$work/events.jsonl" | grep '"scene":"start"' | head -n1 |
        sed 's/.*"t":\([0-9.]*\).*/\1/')
[ -n "$shown" ] || { echo "the lobby never showed" >&2; exit 1; }
echo "lobby shown at virtual ${shown} ms"
times=()
for _ in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "${game[@]}" --run-ms "${shown%.*}" >/dev/null 2>&1
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms")
  echo "run: ${ms} ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "median: ${median} ms"
