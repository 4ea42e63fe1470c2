#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan + UBSan) and runs each for the
# given number of seconds (default 300) on a working copy of the committed seed corpus.
#   tests/fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_document fuzz_frames fuzz_rf_file)

flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DVIDI_BUILD_FUZZ=ON -DVIDI_BUILD_GUI=OFF -DVIDI_BUILD_TESTS=OFF -DVIDI_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

for target in "${targets[@]}"; do
  seeds="tests/fuzz/corpus/${target#fuzz_}"
  work="fuzz-out/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -n "$seeds"/* "$work/corpus/" 2>/dev/null || true
  echo "== $target for ${seconds}s"
  build-fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" 2>&1 | tail -n 15
done
