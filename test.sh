#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test twice:
# once in a normal build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
# Then the fuzz targets (clang's libFuzzer) run over their corpora and fuzz for FUZZ_SECONDS
# (default 20) each, all at once. The benchmarks are built (not run); see README.md for running them.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== normal build =="
run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLARO_BUILD_BENCH=ON -DQUELLARO_UNITY=ON

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
  run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DQUELLARO_SANITIZE=ON -DQUELLARO_BUILD_BENCH=OFF -DQUELLARO_UNITY=ON \
    -DQUELLARO_CONTENT_FROM="$PWD/build/release/content/out"

echo "== fuzz targets: each over its corpus, then ${FUZZ_SECONDS:-20} s of fuzzing =="
bash scripts/fuzz_build.sh build/fuzz "$PWD/build/release/content/out/server" -DQUELLARO_FUZZ_SECONDS="${FUZZ_SECONDS:-20}" \
  -DQUELLARO_UNITY=ON
ctest --test-dir build/fuzz --output-on-failure -j "$jobs" -L fuzz
