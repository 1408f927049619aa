#!/usr/bin/env bash
# Configures and builds the fuzz targets with clang's libFuzzer in DIR, with the seed corpora
# made from a built server content folder.
#   scripts/fuzz_build.sh DIR CONTENT_FOLDER [cmake -D options]
set -euo pipefail
dir=$1 content=$2
shift 2
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLARO_FUZZ=ON -DQUELLARO_FUZZ_CONTENT="$content" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target quellaro_fuzz
