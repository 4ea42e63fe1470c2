#!/usr/bin/env bash
# vidi info / dump on generated, damaged and missing documents: output and exit codes.
set -u
vidi="$1"
make_fixture="$2"
. "$(dirname "$0")/checks.sh"

"$make_fixture" --periodic 300 --session 120 --output "$dir/demo.qvd" || { echo "FAIL: fixture"; exit 1; }

"$vidi" info "$dir/demo.qvd" >"$dir/info.txt" 2>&1; check "info on a document" 0 $?
expect_text "info names the instrument" "$dir/info.txt" 'serial 00066051, ID 7 (class U)'
expect_text "info lists the sensors" "$dir/info.txt" 'CO    full scale 500 PPM'
expect_text "info counts the periodic log" "$dir/info.txt" 'gas readings'

"$vidi" dump "$dir/demo.qvd" >"$dir/dump.json" 2>"$dir/err.txt"; check "dump on a document" 0 $?
python3 - "$dir/dump.json" <<'PY' || fail=1
import json, sys
d = json.load(open(sys.argv[1]))
assert d["class"] == "U" and d["id"] == 7, d["class"]
assert d["general"]["serialText"] == "00066051"
assert len(d["sensors"]) == 5 and d["sensors"][0]["gasName"] == "CO"
assert len(d["sensors"][0]["alarms"]) == 4
assert d["periodic"]["readingCount"] > 0 and d["periodic"]["items"][0]["time"].count("T") == 1
assert len(d["sessions"]) > 0 and d["sessions"][0]["events"]
print("ok: dump is JSON with the decoded record")
PY

printf 'not a document' >"$dir/bad.qvd"
"$vidi" info "$dir/bad.qvd" >"$dir/out.txt" 2>"$dir/err.txt"; check "info on a damaged file" 2 $?
expect_text "the message names the file" "$dir/err.txt" "cannot read $dir/bad.qvd:"
"$vidi" dump "$dir/missing.qvd" >"$dir/out.txt" 2>"$dir/err.txt"; check "dump on a missing file" 2 $?
expect_text "the message gives the reason" "$dir/err.txt" "No such file or directory"
"$vidi" dump >"$dir/out.txt" 2>&1; check "dump without a file" 1 $?
"$vidi" info a.qvd b.qvd >"$dir/out.txt" 2>&1; check "info with two files" 1 $?
"$vidi" frobnicate >"$dir/out.txt" 2>&1; check "unknown command" 1 $?
"$vidi" --help >"$dir/out.txt" 2>&1; check "help" 0 $?

exit $fail
