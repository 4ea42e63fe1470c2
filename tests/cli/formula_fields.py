#!/usr/bin/env python3
"""Instrument names a spreadsheet would run as formulas, end to end: each name is given to a
simulated instrument, downloaded with `vidi download --register`, and must come out of
`vidi export`, `vidi fleet list/due/events --csv` and `vidi exposure --csv` as text (a
leading apostrophe), while numbers such as -2.5 stay numbers.

usage: formula_fields.py VIDI VIDI_SIM PROFILE_DIR
"""
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import time

VIDI, SIM, PROFILES = sys.argv[1:4]
NAMES = ["=1+2", "+SUM(1)", "-2+3", "@SUM(1)", "=CMD|'/C"]
PLAIN_NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")
failures = []


def expect(what, ok, detail=""):
    if not ok:
        failures.append(f"{what} {detail}")


def run(*args):
    return subprocess.run([VIDI, *args], capture_output=True, text=True, timeout=180)


def runs_as_formula(field):
    """What a spreadsheet would start evaluating: a leading = + - @ TAB CR, unless the field
    is a plain number or a dash placeholder."""
    if not field or field[0] not in "=+-@\t\r":
        return False
    return field.strip("-") != "" and not PLAIN_NUMBER.fullmatch(field)


def check_fields(label, rows, name):
    fields = [f for row in rows for f in row]
    bad = [f for f in fields if runs_as_formula(f)]
    expect(f"{label}: no field runs as a formula", not bad, repr(bad[:5]))
    if name:
        expect(f"{label}: the name is kept as text", "'" + name in fields, repr(name))


def main():
    base = json.load(open(os.path.join(PROFILES, "classU.json")))
    with tempfile.TemporaryDirectory() as tmp:
        register = os.path.join(tmp, "fleet.db")
        sims = []
        for i, name in enumerate(NAMES):
            profile = dict(base, name=name, serial=base["serial"] + 1 + i)
            path = os.path.join(tmp, f"p{i}.json")
            json.dump(profile, open(path, "w"))
            port = os.path.join(tmp, f"p{i}.port")
            sims.append((name, port, subprocess.Popen([SIM, "--profile", path, "--link", port],
                                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)))
        try:
            for _ in range(200):
                if all(os.path.exists(port) for _, port, _ in sims):
                    break
                time.sleep(0.05)
            for i, (name, port, _) in enumerate(sims):
                doc = os.path.join(tmp, f"d{i}.qvd")
                got = run("download", "--port", port, "--session", "--periodic", "--output", doc,
                          "--register", register)
                expect(f"{name}: download exit 0", got.returncode == 0, got.stderr)
                page = run("export", doc, "--page", "general")
                expect(f"{name}: export exit 0", page.returncode == 0, page.stderr)
                rows = [line.split("\t") for line in page.stdout.split("\r\n") if line]
                check_fields(f"{name}: vidi export", rows, name)
                exposure = run("exposure", doc, "--csv")
                expect(f"{name}: exposure exit 0", exposure.returncode == 0, exposure.stderr)
                check_fields(f"{name}: vidi exposure --csv", list(csv.reader(io.StringIO(exposure.stdout))), None)
        finally:
            for _, _, proc in sims:
                proc.terminate()
                proc.wait(10)

        for query in (["list"], ["due", "--within", "100000"], ["events"]):
            got = run("fleet", *query, "--csv", "--register", register)
            expect(f"fleet {query[0]}: exit 0", got.returncode == 0, got.stderr)
            rows = list(csv.reader(io.StringIO(got.stdout)))
            for name in NAMES:
                check_fields(f"fleet {query[0]} --csv", rows, name)

    # The check itself: numbers stay numbers, formulas do not.
    expect("the checker", [runs_as_formula(f) for f in ["-2.5", "+3", "---", "-2+3", "=1", "@x", "-inf"]]
           == [False, False, False, True, True, True, True])

    for f in failures:
        print("FAIL:", f)
    print(f"{'FAILED' if failures else 'ok'}: formula fields ({len(failures)} failure(s))")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
