#!/usr/bin/env bash
# vidi chart: pictures of the Charts page and of one sensor's chart, without a display.
#   chart_commands.sh VIDI MAKE_FIXTURE
set -u
vidi="$1"
make_fixture="$2"
export TZ="EST5EDT,M3.2.0,M11.1.0"
unset DISPLAY
. "$(dirname "$0")/checks.sh"
# A desktop session has a runtime folder; without one Qt says so on standard error.
export XDG_RUNTIME_DIR="$dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$make_fixture" --periodic 400 --session 20 --output "$dir/demo.qvd" || { echo "FAIL: fixture"; exit 1; }

"$vidi" chart "$dir/demo.qvd" --output "$dir/page.png" 2>"$dir/err1.txt"; check "Charts page as PNG" 0 $?
"$vidi" chart "$dir/demo.qvd" --output "$dir/page.pdf" 2>"$dir/err2.txt"; check "Charts page as PDF" 0 $?
"$vidi" chart "$dir/demo.qvd" --sensor 2 --output "$dir/s2.png" 2>"$dir/err3.txt"; check "sensor 2 as PNG" 0 $?
"$vidi" chart "$dir/demo.qvd" --sensor 1 --output "$dir/s1.pdf" 2>"$dir/err4.txt"; check "sensor 1 as PDF" 0 $?
# A picture that was made leaves standard error empty (no notices of the drawing platform).
for e in "$dir"/err[1-4].txt; do
  if [ -s "$e" ]; then echo "FAIL: $(basename "$e"): standard error is not empty:"; cat "$e"; fail=1; fi
done
python3 - "$dir" <<'PY' || fail=1
import struct, sys
d = sys.argv[1]
for name in ("page.png", "s2.png"):
    data = open(f"{d}/{name}", "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", name
    w, h = struct.unpack(">II", data[16:24])
    assert w > 600 and h > 500, (name, w, h)
for name in ("page.pdf", "s1.pdf"):
    data = open(f"{d}/{name}", "rb").read()
    assert data.startswith(b"%PDF") and len(data) > 5000, name
print("ok: the pictures are PNG and PDF files of a page's size")
PY

"$vidi" chart "$dir/demo.qvd" --sensor 5 --output "$dir/s5.png" >"$dir/out.txt" 2>"$dir/err.txt"
check "a sensor that is not installed" 1 $?
expect_text "the message names the sensor" "$dir/err.txt" "Sensor 5 is not installed"
"$vidi" chart "$dir/demo.qvd" --sensor 9 --output "$dir/s9.png" >"$dir/out.txt" 2>&1; check "a sensor number out of range" 1 $?
"$vidi" chart "$dir/demo.qvd" --output "$dir/page.gif" >"$dir/out.txt" 2>&1; check "an output that is neither PNG nor PDF" 1 $?
"$vidi" chart "$dir/demo.qvd" >"$dir/out.txt" 2>&1; check "no --output" 1 $?
"$vidi" chart "$dir/demo.qvd" --output "$dir/no/such/folder/page.pdf" >"$dir/out.txt" 2>"$dir/err.txt"
check "a folder that does not exist" 2 $?
expect_text "the message names the path" "$dir/err.txt" "could not be opened!"
printf 'not a document' >"$dir/bad.qvd"
"$vidi" chart "$dir/bad.qvd" --output "$dir/bad.png" >"$dir/out.txt" 2>"$dir/err.txt"; check "a damaged file" 2 $?

"$make_fixture" --periodic 0 --session 20 --output "$dir/nolog.qvd" || { echo "FAIL: fixture"; exit 1; }
"$vidi" chart "$dir/nolog.qvd" --output "$dir/nolog.png" >"$dir/out.txt" 2>"$dir/err.txt"
check "a document without a periodic log" 1 $?
expect_text "the message says so" "$dir/err.txt" "Periodic Datalog is not downloaded yet."

exit $fail
