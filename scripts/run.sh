#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program with its demo
# instrument: a simulated instrument in the same process, found by auto-detection and
# downloaded within seconds. Your own port settings are left as they are.
# Without a display (no $DISPLAY or $WAYLAND_DISPLAY) it runs the command-line demo instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (\$DISPLAY is not set): running the command-line demo instead." >&2
  exec scripts/cli-demo.sh "$@"
fi

scripts/deps.sh
# Only what the program needs: the tests and benchmarks wait for scripts/test.sh.
scripts/build.sh sentrova-vidi
exec build/src/shell/sentrova-vidi --demo "$@"
