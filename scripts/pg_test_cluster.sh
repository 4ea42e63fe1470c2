#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests of the fleet register.
#   pg_test_cluster.sh start      starts one in a new temporary folder on a free local port
#                                 and prints "FOLDER URI"
#   pg_test_cluster.sh stop DIR   stops it and removes the folder
# As root the server runs as the "postgres" user (PostgreSQL refuses to run as root).
set -euo pipefail
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$bindir" ] || { echo "pg_test_cluster: PostgreSQL is not installed" >&2; exit 1; }
as_pg=()
[ "$(id -u)" -eq 0 ] && as_pg=(runuser -u postgres --)

case "${1:-}" in
start)
  dir=$(mktemp -d /tmp/vidi-pg.XXXXXX)
  chmod 755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "${as_pg[@]}" "$bindir/initdb" -D "$dir/data" -A trust -U vidi --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  "${as_pg[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  "${as_pg[@]}" "$bindir/createdb" -h 127.0.0.1 -p "$port" -U vidi vidi_test
  echo "$dir postgresql://vidi@127.0.0.1:$port/vidi_test"
  ;;
stop)
  dir="${2:?usage: pg_test_cluster.sh stop DIR}"
  "${as_pg[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*)
  echo "usage: pg_test_cluster.sh start | stop DIR" >&2
  exit 1
  ;;
esac
