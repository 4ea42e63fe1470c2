#!/usr/bin/env bash
# Installs what is missing, builds, and shows the program at work on a sample
# instrument document.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
sample=build/samples/demo.qvd
mkdir -p build/samples
build/bench/make_fixture --periodic 2000 --session 400 --output "$sample"
build/src/cli/vidi info "$sample"
