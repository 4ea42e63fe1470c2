#!/usr/bin/env bash
# vidi download and watch against vidi-sim: an --output that cannot take a document is
# refused before any transfer; a symbolic link is followed; a final write that fails keeps
# the data in a recovery file; vidi watch never replaces a document with a partial one.
#   output_targets.sh VIDI VIDI_SIM
set -u
vidi="$1"
sim="$2"
. "$(dirname "$0")/checks.sh"
export XDG_DATA_HOME="$dir/data"

sim_pid=
start_sim() { # profile and options; the port is $dir/port, requests go to $dir/commands.log
  stop_sim
  rm -f "$dir/commands.log"
  "$sim" --link "$dir/port" --command-log "$dir/commands.log" "$@" >"$dir/sim.out" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do [ -e "$dir/port" ] && return; sleep 0.05; done
  echo "FAIL: the simulator did not start"; cat "$dir/sim.out"; exit 1
}
stop_sim() { [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -f "$dir/port"; }; sim_pid=; }
trap 'stop_sim; rm -rf "$dir"' EXIT

start_sim --profile classD
mkfifo "$dir/fifo.qvd"
mkdir "$dir/folder.qvd"
ln -s "$dir/gone.qvd" "$dir/dangling.qvd"
ln -s /dev/null "$dir/null-link.qvd"
for target in fifo.qvd folder.qvd dangling.qvd null-link.qvd /dev/null; do
  case "$target" in /*) path="$target" ;; *) path="$dir/$target" ;; esac
  timeout 20 "$vidi" download --port "$dir/port" --output "$path" >"$dir/out.txt" 2>"$dir/err.txt"
  check "download --output $target is refused" 1 $?
  expect_text "the message names the target" "$dir/err.txt" "vidi: cannot write $path:"
done
[ -s "$dir/commands.log" ] && { echo "FAIL: a refused target still cost a transfer"; fail=1; } || echo "ok: no request was sent"
[ -p "$dir/fifo.qvd" ] && [ -L "$dir/dangling.qvd" ] && echo "ok: the targets are as they were" || { echo "FAIL: a target was replaced"; fail=1; }

# A symbolic link to a regular file: the file is replaced, the link stays.
printf 'old' >"$dir/real.qvd"
ln -s "$dir/real.qvd" "$dir/link.qvd"
timeout 60 "$vidi" download --port "$dir/port" --output "$dir/link.qvd" >"$dir/out.txt" 2>"$dir/err.txt"
check "download through a symbolic link" 0 $?
[ -L "$dir/link.qvd" ] && "$vidi" info "$dir/real.qvd" >/dev/null 2>&1 && echo "ok: the file the link names was replaced" \
  || { echo "FAIL: the link or its file"; fail=1; }

# The folder disappears during the transfer: the data is kept in a recovery file.
stop_sim
start_sim --profile classU --pace
mkdir "$dir/gone"
timeout 120 "$vidi" download --port "$dir/port" --periodic --output "$dir/gone/u.qvd" >"$dir/out.txt" 2>"$dir/err.txt" &
vidi_pid=$!
for _ in $(seq 200); do [ -s "$dir/commands.log" ] && break; sleep 0.05; done
rm -rf "$dir/gone"
wait $vidi_pid
check "download whose folder went away" 2 $?
expect_text "the message says where the data is" "$dir/err.txt" "vidi: the data read was kept in $XDG_DATA_HOME/sentrova-vidi/recovered/u-recovered-"
kept=$(ls "$XDG_DATA_HOME"/sentrova-vidi/recovered/u-recovered-*.qvd 2>/dev/null | head -1)
[ -n "$kept" ] && "$vidi" info "$kept" >/dev/null && echo "ok: the recovery file opens" || { echo "FAIL: no recovery file"; fail=1; }

# vidi watch: a complete document stays when a later download of the instrument is partial.
stop_sim
mkdir "$dir/watch"
start_sim --profile classD
timeout 60 "$vidi" download --port "$dir/port" --session --periodic --output "$dir/watch/p00909090.qvd" >/dev/null 2>&1
check "a complete download first" 0 $?
cp "$dir/watch/p00909090.qvd" "$dir/complete.qvd"
start_sim --profile classD --fault disconnect:34
"$vidi" watch --port "$dir/port" --dir "$dir/watch" --session --periodic >"$dir/watch.out" 2>"$dir/watch.err" &
watch_pid=$!
for _ in $(seq 600); do grep -q partial "$dir/watch.out" && break; sleep 0.1; done
kill -INT $watch_pid; wait $watch_pid
check "watch ends on Ctrl+C" 0 $?
cmp -s "$dir/watch/p00909090.qvd" "$dir/complete.qvd" && echo "ok: the complete document was kept" \
  || { echo "FAIL: the complete document was replaced"; fail=1; }
expect_text "watch names the partial file" "$dir/watch.out" "00909090 -> $dir/watch/p00909090-partial.qvd"
expect_text "watch says why" "$dir/watch.err" "vidi: warning: $dir/watch/p00909090.qvd was kept"
"$vidi" info "$dir/watch/p00909090-partial.qvd" >/dev/null 2>&1; check "the partial document opens" 0 $?

exit $fail
