#!/usr/bin/env python3
"""The vidi fleet commands end to end: every simulator profile downloaded with `vidi
download` into a register, the CSV of list / due / events / readings exactly as documented
(docs/fleet.md), an idempotent `vidi fleet import` with bad files named and skipped, a
corrupt and a busy register during a download, and two `vidi watch` processes writing one
SQLite register at once. Runs on a SQLite register and, when VIDI_TEST_PG_URI names a
throw-away PostgreSQL database, on PostgreSQL too (in CI it must).

usage: fleet_commands.py VIDI VIDI_SIM PROFILE_DIR
"""
import csv
import io
import json
import os
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

VIDI, SIM, PROFILES = sys.argv[1:4]
NAMES = ["classU", "class3", "class4", "classD", "duvane"]
FACTORS = [1000, 100, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001]
ISO_TIME = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d"
NUMBER = r"-?\d+(\.\d+)?"
failures = []
checks = [0]


def expect(what, ok, detail=""):
    checks[0] += 1
    if not ok:
        failures.append(f"{what} {detail}")


def run(*args, **kw):
    return subprocess.run([VIDI, *args], capture_output=True, text=True, timeout=180, **kw)


def profile(name):
    return json.load(open(os.path.join(PROFILES, name + ".json")))


class Sim:
    def __init__(self, name, port):
        self.port = port
        self.proc = subprocess.Popen([SIM, "--profile", name, "--link", port],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(port):
                break
            time.sleep(0.05)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def rows_of(text):
    return list(csv.reader(io.StringIO(text)))


def download_all(tmp, register, docs):
    for name in NAMES:
        sim = Sim(name, os.path.join(tmp, name + ".port"))
        try:
            got = run("download", "--port", sim.port, "--session", "--periodic", "--output",
                      os.path.join(docs, name + ".qvd"), "--register", register)
        finally:
            sim.stop()
        expect(f"{name}: download exit 0", got.returncode == 0, got.stderr)
        expect(f"{name}: the register took the download", "fleet register" not in got.stderr, got.stderr)


def check_queries(label, tmp, register, docs):
    listed = run("fleet", "list", "--csv", "--register", register)
    expect(f"{label}: list exit 0", listed.returncode == 0, listed.stderr)
    rows = rows_of(listed.stdout)
    expect(f"{label}: list header", rows and rows[0] == [
        "serial", "name", "model", "model_code", "firmware", "class", "last_download", "days_since_download",
        "sensors", "next_calibration_due", "days_to_calibration", "last_bump_test", "last_bump_result", "document"],
        rows[:1])
    serials = sorted("%08d" % profile(n)["serial"] for n in NAMES)
    expect(f"{label}: one row per instrument", sorted(r[0] for r in rows[1:]) == serials, [r[0] for r in rows[1:]])
    for r in rows[1:]:
        expect(f"{label}: last download is ISO-8601", re.fullmatch(ISO_TIME, r[6]) is not None, r[6])
        expect(f"{label}: document path", os.path.isabs(r[13]) and r[13].startswith(docs), r[13])
    u = next(r for r in rows[1:] if r[0] == "01234567")
    expect(f"{label}: classU sensors", u[8] == "CO O2 H2S LEL", u[8])
    expect(f"{label}: classU firmware", u[4] == "4.50", u[4])

    # Every periodic reading of classU, one row per sensor value, against vidi dump.
    dump = json.loads(run("dump", os.path.join(docs, "classU.qvd")).stdout)
    readings = run("fleet", "readings", "1234567", "--csv", "--register", register)
    lines = readings.stdout.split("\n")
    expect(f"{label}: readings header", lines[0] == "serial,time,sensor,gas,units,average,peak", lines[0])
    expect(f"{label}: readings end with a line break", readings.stdout.endswith("\n"))
    pattern = re.compile(rf"01234567,{ISO_TIME},[1-5],[A-Z0-9+]*,[A-Z%]*,({NUMBER})?,({NUMBER})?")
    bad = [line for line in lines[1:-1] if not pattern.fullmatch(line)]
    expect(f"{label}: every reading row is tidy", not bad, bad[:3])
    units = {s["number"]: s for s in profile("classU")["sensors"]}
    expected = []
    for item in dump["periodic"]["items"]:
        if item["kind"] != "gas":
            continue
        for k in range(5):
            avg, peak = item["average"][k], item["peak"][k]
            if avg is None and peak is None:
                continue
            f = FACTORS[units[k + 1]["resolution"]]
            expected.append((item["time"][:19], k + 1, None if avg is None else round(avg * f, 6),
                             None if peak is None else round(peak * f, 6)))
    got = []
    for row in rows_of(readings.stdout)[1:]:
        got.append((row[1][:19], int(row[2]), None if row[5] == "" else float(row[5]),
                    None if row[6] == "" else float(row[6])))
    expect(f"{label}: readings equal the document's log", got == expected,
           f"{len(got)} rows, {len(expected)} expected; first {got[:2]} vs {expected[:2]}")
    first = got[0][0]
    window = run("fleet", "readings", "01234567", "--from", first[:10], "--to", first[:10], "--csv", "--register", register)
    expect(f"{label}: --from/--to select a range", len(rows_of(window.stdout)) - 1 ==
           sum(1 for g in got if g[0][:10] == first[:10]), window.stderr)

    due = run("fleet", "due", "--within", "100000", "--csv", "--register", register)
    drows = rows_of(due.stdout)
    expect(f"{label}: due header", drows[0] == ["serial", "name", "model", "sensor", "gas", "last_calibration",
                                                "next_calibration_due", "days_left", "status"], drows[0])
    expect(f"{label}: due lists every sensor with a long window",
           len(drows) - 1 == sum(len(profile(n).get("sensors", [])) for n in NAMES), len(drows))

    events = run("fleet", "events", "--csv", "--serial", "01234567", "--register", register)
    erows = rows_of(events.stdout)
    expect(f"{label}: events header", erows[0] == ["serial", "name", "time", "type", "code", "location", "value"], erows[0])
    expect(f"{label}: events of classU", len(erows) > 1 and all(r[0] == "01234567" for r in erows[1:]), len(erows))
    expect(f"{label}: events in time order", [r[2] for r in erows[1:]] == sorted(r[2] for r in erows[1:]))

    # Exposure from the register equals the exposure of the document that brought the readings.
    fleet_exposure = run("fleet", "exposure", "--limits", "niosh", "--csv", "--register", register)
    expect(f"{label}: fleet exposure exit 0", fleet_exposure.returncode == 0, fleet_exposure.stderr)
    xrows = rows_of(fleet_exposure.stdout)
    doc_exposure = rows_of(run("exposure", os.path.join(docs, "classU.qvd"), "--limits", "niosh", "--csv").stdout)
    expect(f"{label}: fleet exposure header", xrows[0] == doc_exposure[0] and xrows[0][-1] == "over", xrows[:1])
    expect(f"{label}: fleet exposure of classU equals the document's",
           [r for r in xrows[1:] if r[0] == "01234567"] == doc_exposure[1:] and len(doc_exposure) > 1,
           (xrows[1:3], doc_exposure[1:3]))
    over = rows_of(run("fleet", "exposure", "--limits", "niosh", "--over", "--csv", "--register", register).stdout)
    expect(f"{label}: --over keeps the rows over a limit", over[1:] == [r for r in xrows[1:] if r[15]], (len(over), len(xrows)))

    # Importing what `vidi download` recorded changes nothing; a bad file is named, skipped, exit 3.
    again = run("fleet", "import", docs, "--register", register)
    expect(f"{label}: re-import", again.returncode == 0 and "5 document(s): 0 recorded, 5 already in the register" in again.stdout,
           again.stdout + again.stderr)
    bad_doc = os.path.join(tmp, "bad.qvd")
    open(bad_doc, "w").write("not a document")
    mixed = run("fleet", "import", docs, bad_doc, os.path.join(tmp, "missing.qvd"), "--register", register)
    expect(f"{label}: bad files give exit 3", mixed.returncode == 3, mixed.returncode)
    expect(f"{label}: bad files are named", bad_doc in mixed.stderr and "missing.qvd" in mixed.stderr, mixed.stderr)
    expect(f"{label}: the good ones are still there", "0 recorded, 5 already in the register, 2 skipped" in mixed.stdout,
           mixed.stdout)


def empty_postgres(uri):
    subprocess.run(["psql", "-q", uri, "-c", "DROP TABLE IF EXISTS session_event, session, atmospheric, reading, alarm, "
                    "sensor, download, instrument, schema_version CASCADE"], check=True, capture_output=True)


def check_sqlite_failures(tmp, docs):
    sim = Sim("classU", os.path.join(tmp, "again.port"))
    try:
        # A corrupt register costs no download: the document is saved, one warning.
        corrupt = os.path.join(tmp, "corrupt.sqlite")
        open(corrupt, "w").write("x" * 8192)
        doc = os.path.join(tmp, "saved.qvd")
        got = run("download", "--port", sim.port, "--output", doc, "--register", corrupt)
        expect("corrupt register: download exit 0", got.returncode == 0, got.stderr)
        expect("corrupt register: document saved", os.path.getsize(doc) > 0)
        expect("corrupt register: one warning", got.stderr.count("warning: the fleet register was not updated") == 1, got.stderr)
        # A register the user named is not the desktop's business: nothing waits for it there.
        app = os.path.join(os.environ["XDG_DATA_HOME"], "Ardentec", "Sentrova Vidi")
        pending = os.path.join(app, "fleet-pending.txt")
        waiting = lambda: open(pending).read().split("\n") if os.path.exists(pending) else []
        expect("named corrupt register: not handed to the desktop", os.path.abspath(doc) not in waiting())
        later = run("fleet", "import", doc, "--register", os.path.join(tmp, "fresh.sqlite"))
        expect("the next import catches up", "1 recorded" in later.stdout, later.stdout + later.stderr)

        # The default register corrupt: the document waits for the desktop's next start.
        default = os.path.join(app, "fleet.sqlite")
        os.makedirs(app, exist_ok=True)
        kept = default + ".kept"
        if os.path.exists(default):
            os.replace(default, kept)
        open(default, "w").write("x" * 8192)
        try:
            doc2 = os.path.join(tmp, "saved-default.qvd")
            env = {k: v for k, v in os.environ.items() if k != "VIDI_REGISTER"}
            got = run("download", "--port", sim.port, "--output", doc2, env=env)
            expect("default corrupt register: download exit 0", got.returncode == 0, got.stderr)
            expect("default corrupt register: the document waits for the next start",
                   os.path.abspath(doc2) in waiting(), got.stderr)
        finally:
            os.remove(default)
            if os.path.exists(kept):
                os.replace(kept, default)

        # A register another program is writing: the download waits for it and loses nothing.
        busy = os.path.join(tmp, "busy.sqlite")
        run("fleet", "list", "--register", busy)
        holder = sqlite3.connect(busy, isolation_level=None, check_same_thread=False)
        holder.execute("BEGIN EXCLUSIVE")
        threading.Timer(2.0, lambda: holder.execute("ROLLBACK")).start()
        got = run("download", "--port", sim.port, "--output", os.path.join(tmp, "busy.qvd"), "--register", busy,
                  check=False)
        expect("busy register: download exit 0", got.returncode == 0, got.stderr)
        expect("busy register: no warning", "fleet register" not in got.stderr, got.stderr)
        listed = rows_of(run("fleet", "list", "--csv", "--register", busy).stdout)
        expect("busy register: the download is recorded", len(listed) == 2, listed)
        # --no-register leaves the register alone.
        got = run("download", "--port", sim.port, "--output", os.path.join(tmp, "none.qvd"), "--no-register",
                  "--register", corrupt)
        expect("--no-register", got.returncode == 0 and "fleet register" not in got.stderr, got.stderr)
    finally:
        sim.stop()


def check_two_watchers(tmp, label, register):
    """Two `vidi watch` processes, two ports each, record into one register at once."""
    names = ["classU", "duvane", "class4", "classD"]
    sims, watchers, dirs = [], [], []
    try:
        for name in names:
            sims.append(Sim(name, os.path.join(tmp, f"w-{label}-{name}.port")))
        for half in (sims[:2], sims[2:]):
            d = os.path.join(tmp, f"w-{label}-{len(dirs)}")
            os.mkdir(d)
            dirs.append(d)
            args = [VIDI, "watch", "--once", "--dir", d, "--session", "--periodic", "--register", register]
            for sim in half:
                args += ["--port", sim.port]
            watchers.append(subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True))
        for w in watchers:
            try:
                _, err = w.communicate(timeout=180)
                expect(f"{label} two watchers: exit 0", w.returncode == 0, (w.returncode, err))
                expect(f"{label} two watchers: no register warning", "fleet register" not in err, err)
            except subprocess.TimeoutExpired:
                w.kill()
                failures.append(f"{label}: a watcher did not end")
    finally:
        for w in watchers:
            if w.poll() is None:
                w.kill()
        for s in sims:
            s.stop()
    recorded = rows_of(run("fleet", "list", "--csv", "--register", register).stdout)[1:]
    expect(f"{label} two watchers: the four instruments recorded", len(recorded) == 4, recorded)
    # Every download recorded once: importing the documents again adds nothing, and each
    # instrument's readings equal those of a fresh import of its document.
    fresh = os.path.join(tmp, f"watch-fresh-{label}.sqlite")
    run("fleet", "import", *dirs, "--register", fresh)
    again = run("fleet", "import", *dirs, "--register", register)
    expect(f"{label} two watchers: their documents are already recorded", " 0 recorded" in again.stdout, again.stdout)
    for name in names:
        serial = "%08d" % profile(name)["serial"]
        a = run("fleet", "readings", serial, "--csv", "--register", register).stdout
        b = run("fleet", "readings", serial, "--csv", "--register", fresh).stdout
        expect(f"{label} two watchers: readings of {serial} complete", a == b and a.count("\n") > 1,
               (a.count("\n"), b.count("\n")))
    if label == "sqlite":
        db = sqlite3.connect(register)
        rows = db.execute("SELECT COUNT(*), COUNT(DISTINCT document_sha256) FROM download").fetchone()
        db.close()
        expect("sqlite two watchers: one download row per document", rows == (4, 4), rows)


def main():
    uri = os.environ.get("VIDI_TEST_PG_URI")
    if not uri and os.environ.get("CI") == "true":
        print("FAIL: VIDI_TEST_PG_URI is not set: CI must give the PostgreSQL tests a database (.ci/run)")
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        os.environ["XDG_DATA_HOME"] = os.path.join(tmp, "data")  # the pending list of the runs below
        registers = [("sqlite", os.path.join(tmp, "fleet.sqlite"))]
        if uri:
            empty_postgres(uri)
            registers.append(("postgresql", uri))
        else:
            print("skipped: the PostgreSQL run needs VIDI_TEST_PG_URI naming a throw-away database (.ci/run starts one)")
        for label, register in registers:
            docs = os.path.join(tmp, "docs-" + label)
            os.mkdir(docs)
            download_all(tmp, register, docs)
            check_queries(label, tmp, register, docs)
            print(f"checked {label}")
        check_sqlite_failures(tmp, docs)
        print("checked a corrupt and a busy register")
        check_two_watchers(tmp, "sqlite", os.path.join(tmp, "watch.sqlite"))
        if uri:
            empty_postgres(uri)
            check_two_watchers(tmp, "postgresql", uri)
        print("checked two watchers")
    for f in failures[:40]:
        print("FAIL:", f)
    print(f"{checks[0]} checks")
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
