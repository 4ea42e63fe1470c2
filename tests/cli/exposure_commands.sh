#!/usr/bin/env bash
# vidi exposure and vidi incident on a generated document: the CSV columns, the limit
# tables, a user's table with a bad row, event numbers out of range, the incident CSV.
set -u
vidi="$1"
make_fixture="$2"
. "$(dirname "$0")/checks.sh"

"$make_fixture" --periodic 3000 --session 200 --output "$dir/demo.qvd" || { echo "FAIL: fixture"; exit 1; }

"$vidi" exposure "$dir/demo.qvd" --csv >"$dir/osha.csv" 2>"$dir/err.txt"; check "exposure as CSV" 0 $?
python3 - "$dir/osha.csv" <<'PY' || fail=1
import csv, sys, re
rows = list(csv.reader(open(sys.argv[1])))
assert rows[0] == ["serial", "shift_start", "shift_end", "sensor", "gas", "units", "basis", "sampled_minutes", "twa_8h",
                   "stel_15min", "peak", "twa_limit", "stel_limit", "ceiling", "limits", "over"], rows[0]
body = rows[1:]
# The generated log holds four shifts of three sensors.
assert len(body) == 12, len(body)
number = re.compile(r"^-?\d+\.\d{4,}$")
for r in body:
    assert re.match(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$", r[1]), r[1]
    for v in r[7:14]:
        assert v == "" or number.match(v), v
    assert r[15] in ("", "twa", "stel", "ceiling") or "+" in r[15], r[15]
co = [r for r in body if r[4] == "CO"]
assert all(r[11] == "50.0000" and "Table Z-1" in r[14] for r in co), co[0]
o2 = [r for r in body if r[4] == "O2"]
assert all(r[8] == "" and r[9] == "" for r in o2), o2[0]
assert any(r[15] == "ceiling" for r in body if r[4] == "H2S")
print("ok: the CSV has the columns, the number format and the OSHA limits")
PY

"$vidi" exposure "$dir/demo.qvd" --limits eu --twa sampled --shift-gap 20 >"$dir/table.txt" 2>&1; check "exposure as a table" 0 $?
expect_text "the table names the method" "$dir/table.txt" "TWA over the sampled time"
expect_text "the table names the source" "$dir/table.txt" "Commission Directive (EU) 2017/164"

printf 'gas,twa,stel,ceiling,unit,body,source,section,effective\nCO,25,,,ppm,Site,List,,\nH2S,1O,,,ppm,Site,List,,\n' >"$dir/mine.csv"
"$vidi" exposure "$dir/demo.qvd" --limits "$dir/mine.csv" >"$dir/out.txt" 2>"$dir/err.txt"; check "a bad row of a user's table" 2 $?
expect_text "the error names the row" "$dir/err.txt" "mine.csv line 3: column 'twa': '1O'"
"$vidi" exposure "$dir/demo.qvd" --twa 10h >"$dir/out.txt" 2>"$dir/err.txt"; check "an unknown method" 1 $?

"$vidi" dump "$dir/demo.qvd" >"$dir/dump.json"
event=$(python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
print(next(e["number"] for s in d["sessions"] for e in s["events"] if e["code"] == "0x21"))' "$dir/dump.json")
"$vidi" incident "$dir/demo.qvd" --event "$event" --minutes 10 --output "$dir/incident.csv" 2>"$dir/err.txt"; check "incident as CSV" 0 $?
python3 - "$dir/incident.csv" "$event" <<'PY' || fail=1
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
readings = [r for r in rows if r["row"] == "reading"]
events = [r for r in rows if r["row"] == "event"]
assert readings and len({r["time"] for r in readings}) <= 21, len(readings)
assert any(r["event"] == sys.argv[2] and r["type"] == "Alarm" for r in events), events
print("ok: the incident holds the readings of 10 minutes either side and the alarm")
PY
"$vidi" incident "$dir/demo.qvd" --event 100000 --output "$dir/x.csv" >"$dir/out.txt" 2>"$dir/err.txt"; check "an event that is not there" 1 $?
expect_text "the message counts the events" "$dir/err.txt" "session events; there is no event 100000"
"$vidi" incident "$dir/demo.qvd" --event 1 --output "$dir/x.txt" >"$dir/out.txt" 2>"$dir/err.txt"; check "an unknown output kind" 1 $?

# The pictures come from vidi-incident beside vidi (built with the desktop program).
if [ -x "$(dirname "$vidi")/vidi-incident" ]; then
  "$vidi" incident "$dir/demo.qvd" --event "$event" --output "$dir/incident.png" 2>"$dir/err.txt"; check "incident as PNG" 0 $?
  python3 - "$dir/incident.png" <<'PY' || fail=1
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", data[:8]
width, height = struct.unpack(">II", data[16:24])
assert width >= 800 and height >= 600, (width, height)  # three sensor charts and the event list
print("ok: the PNG is a picture of the incident")
PY
  "$vidi" incident "$dir/demo.qvd" --event "$event" --minutes 10 --output "$dir/incident.pdf" 2>"$dir/err.txt"; check "incident as PDF" 0 $?
  if command -v pdftotext >/dev/null; then
    pdftotext "$dir/incident.pdf" "$dir/incident.txt"
    expect_text "the PDF names the event" "$dir/incident.txt" "Event $event: Alarm"
    expect_text "the PDF draws each sensor" "$dir/incident.txt" "Sensor 3: H2S"
  fi
  "$vidi" incident "$dir/demo.qvd" --event 100000 --output "$dir/x.png" >"$dir/out.txt" 2>"$dir/err.txt"; check "a picture of an event that is not there" 1 $?
  expect_text "the picture tool counts the events" "$dir/err.txt" "session events; there is no event 100000"
else
  echo "skip: vidi-incident is not built"
fi
exit $fail
