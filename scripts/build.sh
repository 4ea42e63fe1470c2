#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info): everything, or only the
# targets named (scripts/build.sh sentrova-vidi).
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# clang compiles this code in half the time g++ takes (GoogleTest's and Qt's templates most of
# all); both build it without a warning, so CC/CXX given by the caller win.
compiler=()
if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null && command -v clang >/dev/null; then
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" "${compiler[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
