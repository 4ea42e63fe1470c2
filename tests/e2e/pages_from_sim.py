#!/usr/bin/env python3
"""Downloads every shipped simulator profile with `vidi download` and checks the text
exports of the report pages cell by cell against what the profile says the instrument holds
(identity, sensors, alarms) and what `vidi dump` says was logged (datalog rows).

usage: pages_from_sim.py VIDI VIDI_SIM PROFILE_DIR
"""
import json
import os
import subprocess
import sys
import tempfile
import time
from datetime import datetime

VIDI, SIM, PROFILES = sys.argv[1:4]
FACTORS = [1000, 100, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001]
BATTERIES = {1: "NiCad", 2: "Alkaline", 3: "NiMH (Nickel Metal Hydride)", 4: "LiION (Lithium Ion)",
             5: "Euro #1(5)", 6: "Euro #2(6)", 7: "Lithium Fixed", 8: "Lithium Replaceable"}
FAMILIES = [("DUVANE", 4, "Duvane"), ("BELMOR", 3, "Belmora"), ("ARVEXG", 2, "ArvexG"),
            ("ARVEXD", 1, "Arvex"), ("ARVEXP", 1, "Arvex"), ("ARVEX ", 1, "Arvex")]
ALARM_TYPES = ["None", "Exposure Warning", "Exposure Alarm", "TWA", "STEL", "Deficiency Warning", "Deficiency Alarm"]
failures = []
checks = [0]


def fmt(raw, res):
    value = raw * FACTORS[res if 0 <= res <= 10 else 4]
    return "%0.2f" % value if res >= 5 and res <= 10 else "%0.f" % value


def family(model):
    for code, fam, name in FAMILIES:
        if model.ljust(6)[:6] == code:
            return fam, name
    return 0, "Quintar Series"


class Page:
    def __init__(self, text):
        self.rows = [line.split("\t") for line in text.split("\r\n")[:-1]]

    def cell(self, r, c):
        row = self.rows[r - 1] if r - 1 < len(self.rows) else []
        return row[c - 1] if c - 1 < len(row) else None


def expect(what, page, r, c, value):
    checks[0] += 1
    got = page.cell(r, c)
    if got != value:
        failures.append(f"{what} ({r},{c}): {got!r}, expected {value!r}")


def sensor_slots(profile):
    return {s["number"] - 1: s for s in profile.get("sensors", [])}


def check_general(name, p, page):
    cls = p["class"]
    fam, fam_name = family(p.get("model", ""))
    expect(name, page, 1, 5, "%d" % p["id"])
    expect(name, page, 3, 5, p["name"])
    serial = "%08d" % p["serial"]
    firmware = "%d.%02d" % tuple(p["firmware"])
    model = "".join(ch if ch.isalnum() else "-" for ch in p["model"].ljust(6)[:6])
    if cls in "3D4":
        expect(name, page, 4, 1, fam_name)
        expect(name, page, 4, 5, model)
        expect(name, page, 5, 3, "Firmware Version:")
        expect(name, page, 5, 5, firmware)
        expect(name, page, 6, 3, "Serial Number")
        expect(name, page, 6, 5, serial)
    else:
        expect(name, page, 4, 5, BATTERIES.get(p["battery"][0], "Unkown Battery Type"))
        expect(name, page, 5, 5, serial)
        expect(name, page, 6, 5, model)
        expect(name, page, 7, 5, firmware)
    n = {"3": 1, "4": 1, "D": 5 if fam == 4 else 4}.get(cls, 5)
    slots = sensor_slots(p)
    for k in range(n):
        col = [4, 5, 6, 7, 9][k]
        s = slots.get(k)
        r0 = 27 + 4 * k
        if not s:
            for r in (11, 12, 13):
                expect(name, page, r, col, "---")
            expect(name, page, r0, 3, "---")
            continue
        expect(name, page, 11, col, s["gas"].upper())
        expect(name, page, 12, col, s["units"].upper())
        expect(name, page, 13, col, fmt(s["fullScale"], s["resolution"]))
        expect(name, page, r0, 3, s["gas"].upper())
        for i, (kind, raw, enable, latch) in enumerate(s["alarms"]):
            expect(name, page, r0 + i, 4, fmt(raw, s["resolution"]))
            expect(name, page, r0 + i, 5, ALARM_TYPES[kind])
            expect(name, page, r0 + i, 7, "Enable" if enable else "Disable")
            expect(name, page, r0 + i, 9, "Latching" if latch else "Non-Latching")


def check_periodic(name, p, dump, page):
    cls = p["class"]
    fam, _ = family(p.get("model", ""))
    n = {"3": 1, "4": 1, "D": 5 if fam == 4 else 4}.get(cls, 5)
    slots = sensor_slots(p)
    columns = []
    for k in range(n):
        if k not in slots:
            continue
        c = 3 + 2 * len(columns)
        gas = slots[k]["gas"].upper()
        oxygen = gas == "O2" if cls == "4" else k == 1
        expect(name, page, 10, c, gas)
        expect(name, page, 11, c, "Min" if oxygen else "Avg")
        expect(name, page, 11, c + 1, "Max" if oxygen else "Peak")
        columns.append((k, c, slots[k]["resolution"]))
    items = dump["periodic"]["items"]
    if len(page.rows) != max(30, len(items) + 12):
        failures.append(f"{name}: {len(page.rows)} rows, expected {max(30, len(items) + 12)}")
    for i, item in enumerate(items):
        r = 12 + i
        t = datetime.strptime(item["time"], "%Y-%m-%dT%H:%M:%S")
        expect(name, page, r, 1, t.strftime("%m-%d-%Y"))
        expect(name, page, r, 2, t.strftime("%I:%M:%S %p"))
        if item["kind"] == "atmospheric":
            text = ("Temperature: %d C" % item["temperature"]) if cls in "D34" else \
                "Atmospheric Reading: Pressure: %d mm: Temperature: %d C" % (item["pressure"], item["temperature"])
            expect(name, page, r, 3, text)
            continue
        for k, c, res in columns:
            avg, peak = item["average"][k], item["peak"][k]
            expect(name, page, r, c, "NA" if avg is None else fmt(avg, res))
            expect(name, page, r, c + 1, "NA" if peak is None else fmt(peak, res))


def check_session(name, p, dump, page):
    starts = [r for r in range(1, len(page.rows) + 1)
              if (page.cell(r, 1) == "Session:" or (page.cell(r, 1) or "").startswith("Instrument Life:"))]
    sessions = dump["sessions"]
    if len(starts) != len(sessions):
        failures.append(f"{name}: {len(starts)} session blocks, expected {len(sessions)}")
        return
    for r, s in zip(starts, sessions):
        a = datetime.strptime(s["start"], "%Y-%m-%dT%H:%M:%S")
        b = datetime.strptime(s["end"], "%Y-%m-%dT%H:%M:%S")
        if p["class"] != "3":
            expect(name, page, r, 2, "%s  %s  -  %s  %s" % (a.strftime("%m/%d/%y"), a.strftime("%I:%M %p"),
                                                            b.strftime("%m/%d/%y"), b.strftime("%I:%M %p")))
            expect(name, page, r, 8, "%0.2f" % ((b - a).total_seconds() / 3600))
            expect(name, page, r + 1, 3, "Status")
        status = [e for e in s["events"] if e["code"] in ("0x10", "0x11", "0x12")]
        for i, e in enumerate(status):
            expect(name, page, r + 2 + i, 3, "On" if e["code"] == "0x10" else "Off")
            t = datetime.strptime(e["time"], "%Y-%m-%dT%H:%M:%S")
            expect(name, page, r + 2 + i, 2, t.strftime("%I:%M:%S %p"))


def check_alarms(name, p, page):
    cls = p["class"]
    fam, _ = family(p.get("model", ""))
    n = {"3": 1, "4": 1, "D": 5 if fam == 4 else 4}.get(cls, 5)
    slots = sensor_slots(p)
    b = 4
    for k in range(n):
        s = slots.get(k)
        if not s:
            continue
        gas = s["gas"].upper()
        expect(name, page, b, 3, gas)
        for j, (kind, raw, enable, latch) in enumerate(s["alarms"]):
            r = b + j
            expect(name, page, r, 2, "%d" % (j + 1))
            blanked = cls == "4" and k == 0 and gas == "O2" and j >= 2
            expect(name, page, r, 4, "" if blanked else fmt(raw, s["resolution"]))
            index = kind - 2 if gas == "O2" and kind >= 3 else kind
            expect(name, page, r, 5, "%d" % index)
            expect(name, page, r, 7, "1" if enable else "0")
            expect(name, page, r, 8, "1" if latch else "0")
        b += 4


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=120, **kw)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for profile_name in ["classU", "class3", "class4", "classD", "duvane"]:
            profile = json.load(open(os.path.join(PROFILES, profile_name + ".json")))
            port = os.path.join(tmp, profile_name + ".port")
            sim = subprocess.Popen([SIM, "--profile", profile_name, "--link", port],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                for _ in range(100):
                    if os.path.exists(port):
                        break
                    time.sleep(0.05)
                doc = os.path.join(tmp, profile_name + ".qvd")
                got = run(VIDI, "download", "--port", port, "--session", "--periodic", "--output", doc)
                if got.returncode != 0:
                    failures.append(f"{profile_name}: download exit {got.returncode}: {got.stderr.strip()}")
                    continue
            finally:
                sim.terminate()
                sim.wait(10)
            dump = json.loads(run(VIDI, "dump", doc).stdout)
            pages = {}
            for page in ["general", "periodic", "session", "alarms"]:
                out = subprocess.run([VIDI, "export", doc, "--page", page], capture_output=True, timeout=60)
                if out.returncode != 0:
                    failures.append(f"{profile_name}: export {page} exit {out.returncode}")
                pages[page] = Page(out.stdout.decode("latin-1"))  # CR LF kept as written
            check_general(profile_name + " general", profile, pages["general"])
            if profile["class"] != "3":
                check_periodic(profile_name + " periodic", profile, dump, pages["periodic"])
            check_session(profile_name + " session", profile, dump, pages["session"])
            check_alarms(profile_name + " alarms", profile, pages["alarms"])
            print(f"checked {profile_name}: {len(dump['periodic']['items'])} periodic items, "
                  f"{len(dump['sessions'])} sessions")
    for f in failures[:60]:
        print("FAIL:", f)
    print(f"{checks[0]} cells checked")
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
