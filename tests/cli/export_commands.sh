#!/usr/bin/env bash
# vidi export: every page of a generated document against the committed reference
# exports, the output file and its failures, and the exit codes.
#   export_commands.sh VIDI MAKE_FIXTURE REFERENCE_DIR
# With VIDI_REFRESH_REFERENCES=1 the reference exports are written anew instead of
# compared (review the diff before committing it).
set -u
vidi="$1"
make_fixture="$2"
reference="$3"
export TZ="EST5EDT,M3.2.0,M11.1.0" # the references hold local times
. "$(dirname "$0")/checks.sh"

"$make_fixture" --periodic 120 --session 90 --output "$dir/demo.qvd" || { echo "FAIL: fixture"; exit 1; }

for page in general periodic session alarms charts; do
  "$vidi" export "$dir/demo.qvd" --page "$page" >"$dir/$page.txt" 2>"$dir/err.txt"
  check "export of the $page page" 0 $?
  if [ "${VIDI_REFRESH_REFERENCES:-0}" = 1 ]; then
    cp "$dir/$page.txt" "$reference/export_$page.txt"
    echo "refreshed: $reference/export_$page.txt"
  elif cmp -s "$dir/$page.txt" "$reference/export_$page.txt"; then
    echo "ok: $page page matches its reference"
  else
    echo "FAIL: $page page differs from $reference/export_$page.txt"
    diff <(tr -d '\r' <"$reference/export_$page.txt") <(tr -d '\r' <"$dir/$page.txt") | head -20
    fail=1
  fi
done

# Every row ends in CR LF and has the page's column count.
python3 - "$dir" <<'PY' || fail=1
import sys
for page, cols in (("general", 11), ("periodic", 13), ("session", 10), ("alarms", 8), ("charts", 10)):
    data = open(f"{sys.argv[1]}/{page}.txt", "rb").read()
    assert data.endswith(b"\r\n"), page
    rows = data[:-2].split(b"\r\n")
    assert all(r.count(b"\t") == cols - 1 for r in rows), page
    assert b"\n" not in b"".join(rows), page
print("ok: rows end in CR LF with one TAB between the cells")
PY

"$vidi" export "$dir/demo.qvd" --page periodic --output "$dir/out.txt" >"$dir/stdout.txt" 2>&1
check "export to a file" 0 $?
cmp -s "$dir/out.txt" "$dir/periodic.txt" && echo "ok: the file holds the export" || { echo "FAIL: file differs"; fail=1; }
[ -s "$dir/stdout.txt" ] && { echo "FAIL: output on stdout with --output"; fail=1; }

"$vidi" export "$dir/demo.qvd" --page session --output "$dir/no/such/folder/out.txt" >"$dir/out.txt" 2>"$dir/err.txt"
check "export to a folder that does not exist" 2 $?
expect_text "the message names the path" "$dir/err.txt" "File $dir/no/such/folder/out.txt could not be opened!"

# A write that fails is not an open that fails: the system's reason, not "could not be opened!".
if [ -w /dev/full ]; then
  "$vidi" export "$dir/demo.qvd" --page periodic --output /dev/full >"$dir/out.txt" 2>"$dir/err.txt"
  check "export to a full device" 2 $?
  expect_text "the message gives the reason" "$dir/err.txt" "writing the export to /dev/full failed: No space left on device"
  grep -q "could not be opened" "$dir/err.txt" && { echo "FAIL: a write failure reported as an open failure"; fail=1; }
  "$vidi" export "$dir/demo.qvd" --page general >/dev/full 2>"$dir/err.txt"
  check "export to a full standard output" 2 $?
  expect_text "the message gives the reason" "$dir/err.txt" "No space left on device"
fi

printf 'not a document' >"$dir/bad.qvd"
"$vidi" export "$dir/bad.qvd" --page general >"$dir/out.txt" 2>"$dir/err.txt"; check "export of a damaged file" 2 $?
expect_text "the message names the file" "$dir/err.txt" "cannot read $dir/bad.qvd:"
"$vidi" export "$dir/demo.qvd" >"$dir/out.txt" 2>&1; check "export without --page" 1 $?
"$vidi" export "$dir/demo.qvd" --page graphs >"$dir/out.txt" 2>&1; check "export of an unknown page" 1 $?
"$vidi" export --page general >"$dir/out.txt" 2>&1; check "export without a document" 1 $?

exit $fail
