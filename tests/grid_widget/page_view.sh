#!/usr/bin/env bash
# vidi-page-view end to end: every page of a generated document prints to a PDF and
# shows in a window (saved as a picture); wrong arguments and unreadable files fail.
#   page_view.sh VIEWER MAKE_FIXTURE
set -euo pipefail
viewer=$1
make_fixture=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export QT_QPA_PLATFORM=offscreen

"$make_fixture" --periodic 300 --session 200 --output "$dir/doc.qvd" >/dev/null
for page in general periodic session alarms; do
  "$viewer" "$dir/doc.qvd" --page "$page" --pdf "$dir/$page.pdf" --png "$dir/$page.png" 2>/dev/null
  head -c 5 "$dir/$page.pdf" | grep -q '%PDF-' || { echo "no PDF for $page"; exit 1; }
  [ -s "$dir/$page.png" ] || { echo "no picture for $page"; exit 1; }
done
# The periodic page of 300 frames needs more than one printed page.
pages=$(grep -a -c '/Type /Page$' "$dir/periodic.pdf" || true)
[ "$pages" -gt 1 ] || { echo "periodic page printed on $pages pages"; exit 1; }

if "$viewer" "$dir/doc.qvd" --page nosuch --pdf "$dir/x.pdf" 2>/dev/null; then echo "unknown page accepted"; exit 1; fi
if "$viewer" "$dir/missing.qvd" --page general --pdf "$dir/x.pdf" 2>/dev/null; then echo "missing file accepted"; exit 1; fi
echo "page viewer: ok"
