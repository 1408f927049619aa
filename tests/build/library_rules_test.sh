#!/usr/bin/env bash
# library_rules_test.sh SOURCE_DIR BUILD_DIR
# 1. With the flags a library is built with, an include of a library it depends on compiles
#    and an include of one above it (or beside it) does not.
# 2. Configuring a project whose libraries form a cycle, or whose library puts the whole tree
#    on its include path, fails with a message that names the fault.
set -euo pipefail
src=${1:?source dir}
build=${2:?build dir}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/library-rules.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The compile command of one source file of a library, as the build runs it (alone or in a
# unity batch).
command_of() {
  python3 - "$build/compile_commands.json" "$1" <<'PY'
import json, shlex, sys
def builds(entry, name):
    if entry["file"].endswith(name): return True
    # In a unity build the file is compiled inside a batch file that includes it.
    if "/Unity/unity_" not in entry["file"]: return False
    try: return any(l.strip().endswith(name + '"') for l in open(entry["file"]))
    except OSError: return False
for entry in json.load(open(sys.argv[1])):
    if builds(entry, sys.argv[2]):
        args = entry.get("arguments") or shlex.split(entry["command"])
        out, skip = [], False
        for a in args:
            if skip: skip = False; continue
            if a in ("-o", "-c", "-MF", "-MT", "-MQ"): skip = True; continue
            if a == entry["file"] or a.endswith(sys.argv[2]) or a in ("-MD", "-MMD"): continue
            if "/Unity/unity_" in a: continue
            out.append(a)
        print(entry["directory"]); print("\n".join(out)); break
PY
}

# compiles SOURCE_FILE_OF_LIBRARY INCLUDE: 0 when a file with that include compiles there.
compiles() {
  local lines dir
  mapfile -t lines < <(command_of "$1")
  [[ ${#lines[@]} -gt 1 ]] || { fail "no compile command for $1"; return 2; }
  dir=${lines[0]}
  printf '#include "%s"\n' "$2" >"$tmp/probe.cpp"
  # ccache only wraps the compiler; the probe runs the compiler itself.
  local cmd=("${lines[@]:1}")
  [[ "$(basename "${cmd[0]}")" == ccache ]] && cmd=("${cmd[@]:1}")
  (cd "$dir" && "${cmd[@]}" -fsyntax-only "$tmp/probe.cpp") >"$tmp/probe.log" 2>&1
}

check_include() {  # EXPECT(ok|refused) FILE INCLUDE
  if compiles "$2" "$3"; then
    [[ $1 == ok ]] || fail "$2 compiles with #include \"$3\" (a wrong-way include)"
  else
    if [[ $1 == ok ]]; then
      fail "$2 does not compile with #include \"$3\": $(head -3 "$tmp/probe.log")"
    elif ! grep -q 'No such file' "$tmp/probe.log"; then
      fail "#include \"$3\" in $2 failed otherwise than not found: $(head -3 "$tmp/probe.log")"
    fi
  fi
}

# Few probes, on light headers: each is a compile (a refused one stops at its first line).
check_include ok      game/core/records/save_files.cpp   game/core/records/atomic_file.h
check_include refused game/core/records/save_files.cpp   game/core/context/context.h
check_include refused game/core/ui/display_ops.cpp       game/core/anim/transitions.h
check_include refused engine/display/group.cpp           game/core/ui/display_ops.h
# A subfolder that is a library of its own is not part of its folder's library.
check_include refused game/core/context/context.cpp      game/core/settings/panel/settings_panel.h
# Libraries beside one another, and one above.
check_include refused game/store/iap.cpp                 game/lobby/lobby_scene.h
check_include refused game/celebrations/celebration.cpp  game/slot/slot_scene.h

# configure_fails NAME MESSAGE CMAKE_BODY: a project of that body must fail to configure,
# saying MESSAGE.
configure_fails() {
  local dir="$tmp/$1"
  mkdir -p "$dir/src/low" "$dir/src/high"
  cat >"$dir/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(rules NONE)
include($src/cmake/QuellaroWarnings.cmake)
include($src/cmake/QuellaroLibraries.cmake)
$3
quellaro_check_libraries()
CMAKE
  if cmake -S "$dir/src" -B "$dir/build" >"$dir/log" 2>&1; then
    fail "$1: the project configured"
  elif ! grep -q "$2" "$dir/log"; then
    fail "$1: configuring failed without \"$2\": $(grep -A3 'CMake Error' "$dir/log" | head -5)"
  fi
}

configure_fails cycle "Libraries in a cycle: low -> high -> low\|Libraries in a cycle: high -> low -> high" '
quellaro_folder_library(low low)
quellaro_folder_library(high high DEPENDS low)
target_link_libraries(low INTERFACE high)'
configure_fails whole_tree "puts the whole source tree on the include path" '
quellaro_folder_library(low low)
target_include_directories(low INTERFACE ${PROJECT_SOURCE_DIR})'

# And the same layout without the fault configures.
mkdir -p "$tmp/sound/src/low" "$tmp/sound/src/high"
cat >"$tmp/sound/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(rules NONE)
include($src/cmake/QuellaroWarnings.cmake)
include($src/cmake/QuellaroLibraries.cmake)
quellaro_folder_library(low low)
quellaro_folder_library(high high DEPENDS low)
quellaro_check_libraries()
CMAKE
cmake -S "$tmp/sound/src" -B "$tmp/sound/build" >"$tmp/sound/log" 2>&1 || fail "a sound layout did not configure: $(tail -5 "$tmp/sound/log")"

if ((failures)); then
  echo "$failures fault(s)"
  exit 1
fi
echo "library rules hold"
