#!/usr/bin/env bash
# Takes screenshots of the desktop program under Xvfb: main window, a document with its page
# list, General Options, Password, About, the help window, the transfer windows and the
# main window after a download of the demo instrument, and the Buffer dialog.
# Usage: scripts/screenshots.sh [OUTPUT_DIR]   (default: /tmp/vidi-screenshots, outside git)
# Needs: xvfb, openbox, xdotool, imagemagick (import); the build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/vidi-screenshots}
mkdir -p "$out"
program=build/src/shell/sentrova-vidi
[ -x "$program" ] || { echo "build the program first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x860x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  kill "${wm:-}" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
export XDG_CONFIG_HOME=$work/config
export QT_QPA_PLATFORM=xcb
sleep 1
# A window manager gives the windows their frames and the keyboard focus.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

sample=$work/p00066051.qvd
build/bench/make_fixture --periodic 400 --session 60 --output "$sample" >/dev/null

# Waits until a visible window's name matches (windows that vanish meanwhile are retried).
wait_window() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "screenshots.sh: no window '$1'" >&2
  return 1
}
shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; echo "$out/$1.png"; }
key() { xdotool key --delay 150 "$@"; }

start() {
  "$program" "$@" >/dev/null 2>&1 &
  app=$!
  wait_window "Sentrova Vidi"
}
focus() { xdotool search --onlyvisible --name "Sentrova Vidi" windowactivate --sync >/dev/null 2>&1 || true; }
stop() { kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; app=; }

"$program" >/dev/null 2>&1 &
app=$!
shot 01-splash 1.5
wait_window "Sentrova Vidi"
shot 02-main-window 2
focus
key F11; shot 03-password
key Escape
key alt+o Return; shot 04-general-options
key Escape
key alt+h Up Return; shot 05-about
key Return
key F1; shot 06-help 2
stop

start "$sample"
shot 07-document 2
focus
key alt+v; shot 08-view-menu
key Escape Escape
stop

# The demo instrument: auto-detection finds it after the splash and File, New reads it
# with both datalogs (settings of this run's own configuration directory).
mkdir -p "$XDG_CONFIG_HOME/Ardentec"
printf '[General%%20Options]\nnew%%20session=1\nnew%%20periodic=1\n' >"$XDG_CONFIG_HOME/Ardentec/Sentrova Vidi.conf"
"$program" --demo >/dev/null 2>&1 &
app=$!
wait_window "^Query Sensor$"
shot 10-transfer-general 0.8
shot 11-transfer-datalog 3
for _ in $(seq 120); do
  xdotool search --onlyvisible --name "^Query Sensor$" >/dev/null 2>&1 || break
  sleep 0.5
done
shot 12-demo-document 1.5
stop

# The Buffer dialog appears only for an unknown instrument: the GUI test draws it.
VIDI_SCREENSHOT_DIR=$out build/tests/gui/vidi_gui_tests --gtest_filter='Screenshot.*' >/dev/null
echo "$out/09-buffer.png"
echo "$out/13-message-data.png"
