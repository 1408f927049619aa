#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 600) at once, niced, each over its seeds and the
# corpus it keeps growing in build/fuzz/tests/fuzz/corpus/. Crashes, leaks and time-outs are
# kept in build/fuzz/tests/fuzz/crashes/<target>/; logs in build/fuzz/logs/. Ends with one line
# per target (runs, execs/s, coverage, crashes) and fails when any target found something.
# FUZZ_BUILD=DIR uses another build folder than build/fuzz.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
bash scripts/setup.sh
# The seeds come from the normal build's content.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)" --target quellaro-content-build >/dev/null
build=${FUZZ_BUILD:-build/fuzz}
bash scripts/fuzz_build.sh "$build" "$PWD/build/release/content/out/server" >/dev/null

out=$build/tests/fuzz logs=$build/logs
mkdir -p "$logs"
targets=(codec records app_info definition server_request zip)
pids=()
for t in "${targets[@]}"; do
  nice tests/fuzz/run_target.sh "$out/fuzz_$t" "$out/seeds/$t" "$out/corpus/$t" "$out/crashes/$t" "$seconds" \
    >"$logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || failed=1
done
printf '%-15s %12s %10s %8s %8s %8s\n' target runs execs/s cov ft crashes
for t in "${targets[@]}"; do
  last=$(grep -E '^#[0-9]+' "$logs/$t.log" | tail -n1)
  runs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
  cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | cut -d' ' -f2)
  ft=$(grep -oE 'ft: [0-9]+' <<<"$last" | cut -d' ' -f2)
  eps=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$logs/$t.log" | grep -oE '[0-9]+$' || echo "?")
  crashes=$(find "$out/crashes/$t" -type f | wc -l)
  printf '%-15s %12s %10s %8s %8s %8s\n' "$t" "${runs:-?}" "${eps:-?}" "${cov:-?}" "${ft:-?}" "$crashes"
done
exit $failed
