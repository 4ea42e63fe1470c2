#!/usr/bin/env bash
# Builds the link and command-line tests with clang and ThreadSanitizer in build-tsan and
# runs them: the unit tests of the link, the transfers and the vidi tool's progress host,
# and the end-to-end tests of vidi and vidi-sim (both built with TSan as well).
#   tests/run_tsan.sh [UNIT_FILTER [E2E_FILTER]]
set -euo pipefail
cd "$(dirname "$0")/.."
unit_filter="${1:-*}"
e2e_filter="${2:-Cli*:Download*:Datalog*}"
flags="-fsanitize=thread -fno-omit-frame-pointer -g -O1"
cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DVIDI_BUILD_GUI=OFF -DVIDI_BUILD_BENCH=OFF -DVIDI_BUILD_FUZZ=OFF >/dev/null
cmake --build build-tsan -j"${JOBS:-2}" --target vidi_unit_tests vidi_e2e_tests vidi vidi-sim
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build-tsan/tests/vidi_unit_tests --gtest_filter="$unit_filter"
build-tsan/tests/e2e/vidi_e2e_tests --gtest_filter="$e2e_filter"
