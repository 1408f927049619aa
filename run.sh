#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the game, its server and the built-in
# content, starts the game server on a free loopback port and runs the game in a window against it.
# Extra arguments go to the game (for example: ./run.sh --slot "Las Vegas").
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs" --target quellaro quellaro-server quellaro-content-build

bin=build/release
portfile=$(mktemp)
trap 'kill "${server_pid:-}" 2>/dev/null || true; rm -f "$portfile"' EXIT
"$bin/server/quellaro-server" --listen 127.0.0.1:0 --content "$bin/content/out/server" \
  --db "${XDG_DATA_HOME:-$HOME/.local/share}/quellaro-server/tokens.sqlite" >"$portfile" &
server_pid=$!
for _ in $(seq 1 100); do
  port=$(grep -o 'listening on [0-9.]*:[0-9]*' "$portfile" | head -n1 | sed 's/.*://') || true
  [ -n "${port:-}" ] && break
  sleep 0.05
done
[ -n "${port:-}" ] || { echo "run.sh: the game server did not start" >&2; exit 1; }
echo "run.sh: game server on 127.0.0.1:$port"
"$bin/game/quellaro" --server "http://127.0.0.1:$port" "$@"
