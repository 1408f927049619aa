#!/usr/bin/env bash
# Runs one fuzz target over its seeds and its growing corpus, then fuzzes for SECONDS.
# A crash, leak, time-out or sanitizer report fails the run; the input is kept in CRASHES.
#   run_target.sh TARGET SEEDS CORPUS CRASHES SECONDS [extra libFuzzer flags]
set -euo pipefail
target=$1 seeds=$2 corpus=$3 crashes=$4 seconds=$5
shift 5
mkdir -p "$corpus" "$crashes"
# New inputs go to the first folder (the corpus); the seeds are only read.
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$crashes/" "$@" "$corpus" "$seeds"
