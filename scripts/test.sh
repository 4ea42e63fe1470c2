#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, end-to-end, GUI).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh
scripts/build.sh
# The fleet register's PostgreSQL tests get a throw-away cluster (they fail in CI without it).
if cluster=$(scripts/pg_test_cluster.sh start); then
  export VIDI_TEST_PG_URI="${cluster#* }"
  # The trap runs wherever the shell stands when it exits, so it names the script by its full path.
  trap '"$root/scripts/pg_test_cluster.sh" stop "${cluster%% *}"' EXIT
else
  echo "warning: no PostgreSQL test cluster; the PostgreSQL tests of the fleet register will not run" >&2
fi
# Most tests wait on a simulated serial link rather than on the processor, so six times as
# many run at once as there are cores; a test of the windows counts twice (PROCESSORS 2).
ctest --test-dir build --output-on-failure --timeout 300 -j "$(( $(nproc) * 6 ))"

