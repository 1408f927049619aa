#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the game, its server and the built-in
# content, starts the game server on a free loopback port and runs the game in a window against it.
# Extra arguments go to the game (for example: ./run.sh --slot "Las Vegas").
set -euo pipefail
cd "$(dirname "$0")"
source scripts/local_server.sh
bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs" --target quellaro quellaro-server quellaro-content-build

bin=build/release
portfile=$(mktemp)
trap 'kill "${server_pid:-}" 2>/dev/null || true; rm -f "$portfile"' EXIT
start_local_server "$bin" "${XDG_DATA_HOME:-$HOME/.local/share}/quellaro-server/tokens.sqlite" "$portfile" run.sh
echo "run.sh: game server on 127.0.0.1:$port"
"$bin/game/quellaro" --server "http://127.0.0.1:$port" "$@"
