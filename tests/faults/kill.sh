#!/usr/bin/env bash
# The kill test at KILLS kills (default 10000): the game SIGKILLed while spinning and saving.
#   tests/faults/kill.sh [KILLS] [BUILD]   (default build/release, built by ./test.sh)
set -euo pipefail
build=${2:-build/release}
KILLS=${1:-10000} "$build/tests/faults/fault_tests" --gtest_filter='KillTest.*'
