#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get (as a user would) and runs the
# installed programs: `vidi --help`, a download from `vidi-sim` with its installed
# profiles, and the desktop program offscreen, ended by SIGTERM (exit 0, settings written).
#
#   scripts/package-test.sh [BUILD_DIR]      # needs root or sudo (apt-get install)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

[ -f "$build/CMakeCache.txt" ] || scripts/build.sh
cmake --build "$build" --target sentrova-vidi vidi vidi-sim vidi-report
rm -f "$build"/sentrova-vidi_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/sentrova-vidi_*.deb)
echo "package-test: installing $deb"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null

fail() { echo "package-test: $*" >&2; exit 1; }
for f in /usr/bin/sentrova-vidi /usr/bin/vidi /usr/bin/vidi-sim \
         /usr/share/sentrova-vidi/help/index.html /usr/share/sentrova-vidi/sim/classU.json \
         /usr/share/applications/sentrova-vidi.desktop /usr/share/mime/packages/sentrova-vidi.xml \
         /usr/share/icons/hicolor/48x48/apps/sentrova-vidi.png \
         /usr/share/icons/hicolor/scalable/mimetypes/application-x-sentrova-vidi.svg; do
  [ -e "$f" ] || fail "missing $f"
done

work=$(mktemp -d)
trap 'kill "${sim:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
/usr/bin/vidi --help >/dev/null || fail "vidi --help failed"

# The installed simulator finds its installed profiles; the installed tool reads it.
(cd "$work" && exec /usr/bin/vidi-sim --profile classU --link "$work/port" >/dev/null 2>&1) & sim=$!
for _ in $(seq 50); do [ -e "$work/port" ] && break; sleep 0.1; done
/usr/bin/vidi download --port "$work/port" --output "$work/u.qvd" >/dev/null || fail "vidi download from vidi-sim failed"
/usr/bin/vidi info "$work/u.qvd" >/dev/null || fail "vidi info failed"
# The installed vidi finds vidi-report beside it for a PDF report.
/usr/bin/vidi report "$work/u.qvd" --output "$work/u.pdf" || fail "vidi report as PDF failed"
head -c 5 "$work/u.pdf" | grep -q '%PDF-' || fail "vidi report wrote no PDF"

# The desktop program starts offscreen and ends on SIGTERM as File, Exit does.
HOME="$work" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen /usr/bin/sentrova-vidi -Embedding "$work/u.qvd" &
app=$!
sleep 3
kill -0 "$app" 2>/dev/null || fail "sentrova-vidi did not stay up"
kill -TERM "$app"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "sentrova-vidi ended with $status on SIGTERM"
[ -f "$work/config/Ardentec/Sentrova Vidi.conf" ] || fail "the settings were not written at exit"
echo "package-test: the installed programs run"
