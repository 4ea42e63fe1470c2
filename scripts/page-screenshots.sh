#!/usr/bin/env bash
# Screenshots (under Xvfb) and printed pages (PDF rendered to PNG) of every report page of
# a generated sample document, to look at them. Output stays outside the repository.
#
#   scripts/page-screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# Needs xvfb-run, import (imagemagick) and pdftoppm (poppler-utils).
set -euo pipefail

build=$(realpath "${1:-build}")
out=${2:-/tmp/vidi-page-screenshots}
mkdir -p "$out"
out=$(realpath "$out")
viewer="$build/src/tools/vidi-page-view"
sample="$out/sample.qvd"

"$build/bench/make_fixture" --periodic 400 --session 300 --output "$sample" >/dev/null

for page in general periodic session alarms; do
  QT_QPA_PLATFORM=offscreen "$viewer" "$sample" --page "$page" --pdf "$out/$page.pdf" 2>/dev/null
  rm -f "$out/$page-print"-*.png
  pdftoppm -png -r 100 -l 2 "$out/$page.pdf" "$out/$page-print"
  xvfb-run -a -s "-screen 0 1100x800x24" bash -c '
    "$1" "$2" --page "$3" --size 1100x800 2>/dev/null & pid=$!
    sleep 2
    import -window root "$4"
    kill "$pid"' _ "$viewer" "$sample" "$page" "$out/$page.png"
  echo "$page: $out/$page.png, $out/$page.pdf ($(pdfinfo "$out/$page.pdf" | awk '/^Pages:/ {print $2}') pages)"
done
