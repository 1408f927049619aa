#!/usr/bin/env bash
# Builds the two Debian packages from a finished build, unpacks them into a scratch root, checks
# their files and runs the installed programs from there: the server serves the installed content
# and the installed game starts against it headless, finding its assets from its own prefix.
# The desktop entry, the AppStream metainfo and the systemd unit are validated as installed.
#   packages_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quellaro-packages.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
game_deb=$(ls "$work"/out/quellaro_*.deb 2>/dev/null | head -n1)
server_deb=$(ls "$work"/out/quellaro-server_*.deb 2>/dev/null | head -n1)
[ -f "$game_deb" ] || fail "no quellaro package in $work/out"
[ -f "$server_deb" ] || fail "no quellaro-server package in $work/out"

# Dependencies come from the packaging tools: the game needs SDL, the server SQLite.
depends_game=$(dpkg-deb -f "$game_deb" Depends)
depends_server=$(dpkg-deb -f "$server_deb" Depends)
grep -q "libsdl2" <<<"$depends_game" || fail "quellaro does not depend on SDL2: $depends_game"
grep -q "libcurl4" <<<"$depends_game" || fail "quellaro does not depend on libcurl, which it opens when it runs: $depends_game"
grep -q "libsdl2-mixer" <<<"$depends_game" || fail "quellaro does not depend on SDL_mixer, which it opens when it runs: $depends_game"
grep -q "libsqlite3" <<<"$depends_server" || fail "quellaro-server does not depend on SQLite: $depends_server"
if grep -q "libsdl2" <<<"$depends_server"; then fail "quellaro-server depends on SDL2: $depends_server"; fi

root="$work/root"
dpkg -x "$game_deb" "$root"
dpkg -x "$server_deb" "$root"
for f in usr/bin/quellaro usr/bin/quellaro-server \
         usr/share/quellaro/settings.json usr/share/quellaro/assets/loading_bg.png \
         usr/share/applications/org.quellaro.Quellaro.desktop \
         usr/share/metainfo/org.quellaro.Quellaro.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/quellaro.png usr/share/icons/hicolor/256x256/apps/quellaro.png \
         usr/share/quellaro-server/content/app_info.json \
         usr/lib/systemd/system/quellaro-server.service usr/share/doc/quellaro-server/nginx-quellaro.conf; do
  [ -e "$root/$f" ] || fail "the packages do not install $f"
done

desktop-file-validate "$root/usr/share/applications/org.quellaro.Quellaro.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.quellaro.Quellaro.metainfo.xml" >"$work/as.log" 2>&1 \
  || { cat "$work/as.log"; fail "metainfo invalid"; }
# The unit names its program by its installed path, so it is verified inside a copy of the scratch
# root that also holds this system's own units (the targets and slices it is ordered against) and
# the kill program its reload runs.
if command -v systemd-analyze >/dev/null; then
  vroot="$work/verify-root"
  mkdir -p "$vroot/usr/lib/systemd" "$vroot/usr/bin" "$vroot/etc"
  cp -r /usr/lib/systemd/system "$vroot/usr/lib/systemd/"
  cp "$root/usr/lib/systemd/system/quellaro-server.service" "$vroot/usr/lib/systemd/system/"
  cp "$root/usr/bin/quellaro-server" "$vroot/usr/bin/"
  cp /usr/bin/kill "$vroot/usr/bin/"
  systemd-analyze verify --root="$vroot" /usr/lib/systemd/system/quellaro-server.service >"$work/unit.log" 2>&1 \
    || { cat "$work/unit.log"; fail "systemd unit invalid"; }
fi

version=$("$root/usr/bin/quellaro" --version)
[[ "$version" == "quellaro "[0-9]* ]] || fail "unexpected --version: $version"

# The installed server on a free port, with the installed content.
"$root/usr/bin/quellaro-server" --listen 127.0.0.1:0 --content "$root/usr/share/quellaro-server/content" \
  --db "$work/tokens.sqlite" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
port=""
for _ in $(seq 1 200); do
  port=$(sed -n 's/.*listening on [^:]*:\([0-9]*\).*/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err"; fail "the installed server exited"; }
  sleep 0.05
done
[ -n "$port" ] || fail "the installed server printed no port"

# The installed game, started from another folder, with nothing but its own prefix to find assets.
mkdir -p "$work/docs" "$work/tmp"
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/usr/bin/quellaro" --headless --fast \
  --run-ms 6000 --server "http://127.0.0.1:$port" --documents "$work/docs" --temp "$work/tmp" \
  --screenshot-at 5000:"$work/lobby.png" >"$work/game.out" 2>"$work/game.err") \
  || { cat "$work/game.err"; fail "the installed game failed"; }
if grep -q "^\[warning\]\|^\[error\]" "$work/game.err"; then cat "$work/game.err"; fail "the installed game logged problems"; fi
[ -s "$work/lobby.png" ] || fail "the installed game drew no frame"
ls "$work/docs" | grep -q . || fail "the installed game saved no record"
grep -q "GET /slots/worlds/" "$work/server.err" || fail "the installed game downloaded no world package"
echo "packages: $(basename "$game_deb") $(basename "$server_deb") installed and ran"
