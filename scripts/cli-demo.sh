#!/usr/bin/env bash
# The command-line demo: installs what is missing, builds, and reads a simulated instrument
# on a pseudo-terminal into a document with `vidi download`, then prints it with `vidi info`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh vidi vidi-sim   # only what the demo needs

mkdir -p build/samples
work=$(mktemp -d)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The simulator prints its device path on its first line, then serves until stopped.
build/src/sim/vidi-sim --profile classU >"$work/device" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 50); do
  [ -s "$work/device" ] && break
  sleep 0.1
done
device=$(head -n 1 "$work/device")
if [ -z "$device" ]; then
  echo "cli-demo.sh: the simulator did not start:" >&2
  cat "$work/sim.err" >&2
  exit 1
fi

document=build/samples/simulated.qvd
build/src/cli/vidi download --port "$device" --session --periodic --output "$document"
build/src/cli/vidi info "$document"
