#!/usr/bin/env bash
# Every case of the hostile-server table (ctest runs a short selection), against the real game.
# Screens are kept in BUILD/tests/faults/screens/.
#   tests/faults/hostile_server.sh [BUILD]   (default build/release, built by ./test.sh)
set -euo pipefail
build=${1:-build/release}
QUELLARO_FAULTS=all "$build/tests/faults/fault_tests" --gtest_filter='Faults/HostileServer.*'
