#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, end-to-end, GUI).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cd build
ctest --output-on-failure --timeout 300 -j "$(nproc)"
