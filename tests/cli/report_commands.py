#!/usr/bin/env python3
"""The filed reports from the command line, as a user makes them.

1. Every shipped simulator profile is downloaded with `vidi download`; the text rendering of
   its instrument report and of its calibration and bump record is compared with the
   committed reference (the download time, the one value that changes from run to run, is
   masked). The PDF of each (`vidi-report` beside `vidi`) gives back the key values of the
   text through `pdftotext`, embeds its fonts and claims PDF/A-1b in its XMP metadata.
2. An instrument with an overdue sensor, a failed bump test and an exposure over a limit,
   and one whose download broke off, appear in the right section of their instrument
   reports and of the fleet compliance report (text, CSV and PDF).
3. Wrong arguments, unreadable documents and limit tables give their exit codes.

usage: report_commands.py VIDI VIDI_SIM PROFILE_DIR REFERENCE_DIR
Refresh the references after a deliberate change (and review the diff):
    VIDI_REFRESH_REFERENCES=1 python3 tests/cli/report_commands.py build/src/cli/vidi \\
        build/src/sim/vidi-sim resources/sim tests/cli/reference
"""
import csv
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

VIDI, SIM, PROFILES, REFERENCE = sys.argv[1:5]
REFRESH = os.environ.get("VIDI_REFRESH_REFERENCES") == "1"
ENV = dict(os.environ, TZ="EST5EDT,M3.2.0,M11.1.0", SOURCE_DATE_EPOCH="1797260400",  # 2026-12-14 10:00 EST
           QT_QPA_PLATFORM="offscreen")
failures = []


def check(what, ok, detail=""):
    if ok:
        print("ok:", what)
    else:
        failures.append(f"{what}{': ' + detail if detail else ''}")
        print("FAIL:", what, detail)


def run(*args, env=None):
    return subprocess.run([str(a) for a in args], capture_output=True, text=True, timeout=180, env=dict(ENV, **(env or {})))


def download(tmp, profile, name, faults=(), register=None):
    port = os.path.join(tmp, name + ".port")
    sim = subprocess.Popen([SIM, "--profile", profile, "--link", port] + [a for f in faults for a in ("--fault", f)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            if os.path.exists(port):
                break
            time.sleep(0.05)
        doc = os.path.join(tmp, name + ".qvd")
        where = ["--register", register] if register else ["--no-register"]
        got = run(VIDI, "download", "--port", port, "--session", "--periodic", *where, "--output", doc)
        return doc, got.returncode
    finally:
        sim.terminate()
        sim.wait(10)


def sections(text):
    """The report's sections by title: the lines under each title."""
    out, title, lines = {}, None, text.split("\n")
    for i, line in enumerate(lines):
        if i + 1 < len(lines) and lines[i + 1] and set(lines[i + 1]) == {"-"} and len(lines[i + 1]) == len(line):
            title = line
            out[title] = []
        elif title:
            out[title].append(line)
    return out


def masked(text):
    return re.sub(r"(?m)^(  Last Transfer +).*$", r"\1(download time)", text)


def pdf_text(path):
    return run("pdftotext", "-layout", path, "-").stdout


def xmp_claims(path):
    data = open(path, "rb").read()
    start = data.find(b"<x:xmpmeta")
    end = data.find(b"</x:xmpmeta>", start)
    if start < 0 or end < 0:
        return {}
    root = ET.fromstring(data[start:end + len(b"</x:xmpmeta>")])
    ns = "{http://www.aiim.org/pdfa/ns/id/}"
    claims = {}
    for element in root.iter():
        for key in ("part", "conformance"):
            if element.get(ns + key) is not None:
                claims[key] = element.get(ns + key)
            if element.tag == ns + key:
                claims[key] = element.text
    dc = "{http://purl.org/dc/elements/1.1/}"
    for tag in ("title", "creator", "description"):
        found = root.find(f".//{dc}{tag}")
        if found is not None:
            claims[tag] = "".join(found.itertext()).strip()
    return claims


def check_pdf(what, pdf, text, must):
    info = run("pdfinfo", pdf).stdout
    fonts = run("pdffonts", pdf).stdout.splitlines()[2:]
    check(f"{what}: the PDF's fonts are embedded", fonts and all(" yes " in f for f in fonts), "\n".join(fonts))
    claims = xmp_claims(pdf)
    check(f"{what}: the XMP metadata claims PDF/A-1b", claims.get("part") == "1" and claims.get("conformance") == "B", str(claims))
    check(f"{what}: title, author and subject are set", all(claims.get(k) for k in ("title", "creator", "description")), str(claims))
    title = re.search(r"(?m)^Title: +(.*)$", info)
    check(f"{what}: the document title", title and claims.get("title") == title.group(1), info)
    words = set(pdf_text(pdf).split())
    # A cell's text may wrap on paper: each word of a value must come back.
    missing = sorted({w for m in must for w in m.split() if w not in words})
    check(f"{what}: pdftotext gives back the key values", not missing, f"missing {missing}")
    pages = int(re.search(r"(?m)^Pages: +(\d+)", info).group(1))
    text = pdf_text(pdf)
    check(f"{what}: every page says 'Page n of {pages}'", all(f"Page {n} of {pages}" in text for n in range(1, pages + 1)))


def key_values(text):
    """The values of the Calibration table and the identity of a text report."""
    values = []
    for line in sections(text).get("Calibration", []):
        if re.match(r"^  \d ", line):
            values += [v for v in re.split(r"\s{2,}", line.strip())]
    m = re.search(r"(?m)^  Serial Number +(\S+)", text)
    if m:
        values.append(m.group(1))
    return values


def references(tmp):
    for profile in ["classU", "class3", "class4", "classD", "duvane"]:
        doc, code = download(tmp, profile, profile)
        check(f"{profile}: download", code == 0, f"exit {code}")
        for kind in ["instrument", "calibration"]:
            out = os.path.join(tmp, f"{profile}-{kind}.txt")
            got = run(VIDI, "report", doc, "--kind", kind, "--output", out)
            check(f"{profile} {kind}: vidi report to text", got.returncode == 0, got.stderr)
            text = masked(open(out, encoding="utf-8").read())
            ref = os.path.join(REFERENCE, f"report_{profile}_{kind}.txt")
            if REFRESH:
                open(ref, "w", encoding="utf-8").write(text)
                print("refreshed:", ref)
            else:
                expected = open(ref, encoding="utf-8").read() if os.path.exists(ref) else ""
                check(f"{profile} {kind}: the text matches {os.path.basename(ref)}", text == expected,
                      "\n".join(l for l in __import__("difflib").unified_diff(expected.split("\n"), text.split("\n"), lineterm="", n=1))[:2000])
            pdf = os.path.join(tmp, f"{profile}-{kind}.pdf")
            got = run(VIDI, "report", doc, "--kind", kind, "--output", pdf, "--page-size", "A4")
            check(f"{profile} {kind}: vidi report to PDF", got.returncode == 0 and os.path.getsize(pdf) > 0, got.stderr)
            check_pdf(f"{profile} {kind}", pdf, text, key_values(text))
    # The page size chosen on the command line.
    pdf = os.path.join(tmp, "letter.pdf")
    run(VIDI, "report", os.path.join(tmp, "classU.qvd"), "--output", pdf, "--page-size", "Letter")
    check("--page-size Letter", "612 x 792 pts (letter)" in run("pdfinfo", pdf).stdout)
    # Without --page-size the paper follows the locale: Letter where it measures in US units.
    for lang, size in [("en_US.UTF-8", "612 x 792 pts (letter)"), ("de_DE.UTF-8", "(A4)")]:
        os.remove(pdf)
        run(VIDI, "report", os.path.join(tmp, "classU.qvd"), "--output", pdf, env={"LC_ALL": lang, "LANG": lang})
        check(f"the paper of the locale {lang}", size in run("pdfinfo", pdf).stdout, run("pdfinfo", pdf).stdout)


# Session log frames (16 data bytes each): 2026-11-20 07:00, power on, a failed bump test,
# power off.
def frame(*data):
    return list(data) + [0] * (16 - len(data))


FINDINGS_SESSION = [frame(1, 0xA5, 0x9F, 0x06, 0x90), frame(0x10, 0, 4, 37, 255, 0), frame(0x20, 0x53, 0x00),
                    frame(0x11, 0, 4, 37, 255, 0)]


def findings(tmp):
    profile = json.load(open(os.path.join(PROFILES, "classU.json")))
    profile["serial"] = 7654321
    profile["name"] = "FIND 1"
    profile["sensors"][0]["lastCalibration"] = "2025-06-01"  # due 2025-11-28 with the default 180 days
    profile["session"] = {"frames": FINDINGS_SESSION}
    path = os.path.join(tmp, "findings.json")
    json.dump(profile, open(path, "w"))
    limits = os.path.join(tmp, "limits.csv")
    open(limits, "w").write("gas,twa,stel,ceiling,unit,body,source,section,effective\n"
                            "CO,0.5,,,ppm,Site rule,Site handbook,Table 1,\n")
    register = os.path.join(tmp, "fleet.sqlite")

    doc, code = download(tmp, path, "findings", register=register)
    check("findings: download", code == 0, f"exit {code}")
    # 12 replies in, every reply is refused: the general information breaks off.
    partial, code = download(tmp, "class4", "partial", faults=["refuse:12:132"], register=register)
    check("partial: the download reports its incomplete data", code == 3, f"exit {code}")

    out = os.path.join(tmp, "findings.txt")
    got = run(VIDI, "report", doc, "--limits", limits, "--output", out)
    check("findings: instrument report", got.returncode == 0, got.stderr)
    s = sections(open(out).read())
    calibration = [l for l in s.get("Calibration", []) if l.startswith("  1 ")]
    check("the overdue sensor is in the Calibration table", calibration and "Overdue by 381 days" in calibration[0], str(calibration))
    over = [l for l in s.get("Exposure per Shift", []) if "limit 0.5000" in l]
    check("the exposure over a limit is in the exposure table", over, "\n".join(s.get("Exposure per Shift", [])))
    check("the exposure summary names the results over a limit",
          any(re.search(r"^  \d+ of the results of \d+ shifts? are over a limit", l) for l in s.get("Exposure per Shift", [])))
    check("no incomplete-data note for a whole download", not any("Incomplete data" in l for l in s.get("Instrument", [])))
    bumps = s.get("Bump Tests and Calibrations in the Session Log", [])
    check("the failed bump test of the session log is in its section",
          any(re.match(r"^  2026-11-20 \d\d:\d\d +Bump Test +Fail ", l) for l in bumps) and
          any(l.startswith("  1 bump test (1 failed)") for l in bumps), "\n".join(bumps))
    got = run(VIDI, "report", doc, "--kind", "calibration", "--output", out)
    bumps = sections(open(out).read()).get("Bump Tests and Calibrations of the Last 90 Days", [])
    check("... and in the calibration record's last 90 days",
          any(re.match(r"^  2026-11-20 \d\d:\d\d +Bump Test +Fail ", l) for l in bumps), "\n".join(bumps))

    out = os.path.join(tmp, "partial.txt")
    got = run(VIDI, "report", partial, "--output", out)
    check("partial: instrument report", got.returncode == 0, got.stderr)
    instrument = "\n".join(sections(open(out).read()).get("Instrument", []))
    check("the partial download is named in the Instrument section",
          "Incomplete data: general information incomplete: no alarm settings of sensor 3" in instrument.replace("\n  ", " "),
          instrument)
    got = run(VIDI, "report", partial, "--kind", "calibration", "--output", out)
    instrument = "\n".join(sections(open(out).read()).get("Instrument", []))
    check("... and in the calibration record", "Incomplete data:" in instrument, instrument)

    fleet_csv = os.path.join(tmp, "fleet.csv")
    got = run(VIDI, "fleet", "report", "--register", register, "--limits", limits, "--output", fleet_csv)
    check("fleet report as CSV", got.returncode == 0, got.stderr)
    rows = list(csv.DictReader(open(fleet_csv, newline="")))
    check("the CSV's columns", open(fleet_csv).readline().strip() == "serial,name,finding,detail,date")
    by = lambda finding: [r for r in rows if r["finding"] == finding]
    check("fleet: the overdue sensor",
          any(r["serial"] == "07654321" and r["detail"].startswith("Sensor 1 CO: overdue by") and r["date"] == "2025-11-28"
              for r in by("Calibration overdue")), str(by("Calibration overdue")))
    check("fleet: the failed bump test",
          [(r["serial"], r["date"]) for r in by("Bump test failed")] == [("07654321", "2026-11-20")], str(by("Bump test failed")))
    check("fleet: the exposure over a limit",
          by("Exposure over a limit") and all(r["serial"] == "07654321" and "TWA" in r["detail"] for r in by("Exposure over a limit")),
          str(by("Exposure over a limit")))
    check("fleet: the partial download",
          [r["serial"] for r in by("Partial download")] == ["00404040"] and "general information" in by("Partial download")[0]["detail"],
          str(by("Partial download")))

    fleet_txt = os.path.join(tmp, "fleet.txt")
    run(VIDI, "fleet", "report", "--register", register, "--limits", limits, "--output", fleet_txt)
    s = sections(open(fleet_txt).read())
    for title, serial in [("Calibration overdue", "07654321"), ("Bump test failed", "07654321"),
                          ("Exposure over a limit", "07654321"), ("Partial download", "00404040")]:
        check(f"fleet text: {serial} under '{title}'", any(l.startswith("  " + serial) for l in s.get(title, [])))
    counts = {m.group(1): int(m.group(2)) for m in (re.match(r"^  (.+?)  +(\d+)  +\d+$", l) for l in s.get("Summary", [])) if m}
    check("fleet text: the counts on the first page agree with the CSV",
          all(counts.get(f, 0) == len(by(f)) for f in counts) and counts.get("Partial download") == 1, str(counts))

    fleet_pdf = os.path.join(tmp, "fleet.pdf")
    got = run(VIDI, "fleet", "report", "--register", register, "--limits", limits, "--output", fleet_pdf)
    check("fleet report as PDF", got.returncode == 0, got.stderr)
    check_pdf("fleet", fleet_pdf, "", ["Fleet Compliance Report", "07654321", "00404040", "Calibration overdue",
                                       "Bump test failed", "Exposure over a limit", "Partial download"])


def errors(tmp):
    doc = os.path.join(tmp, "classU.qvd")
    for args, code, what in [
        (["report", doc], 1, "no --output"),
        (["report", doc, "--output", "x.png"], 1, "an output that is neither PDF nor text"),
        (["report", doc, "--kind", "bump", "--output", "x.txt"], 1, "an unknown kind"),
        (["report", os.path.join(tmp, "none.qvd"), "--output", os.path.join(tmp, "x.txt")], 2, "a document that is not there"),
        (["report", os.path.join(tmp, "none.qvd"), "--output", os.path.join(tmp, "x.pdf")], 2, "... also for a PDF"),
        (["report", doc, "--limits", os.path.join(tmp, "none.csv"), "--output", os.path.join(tmp, "x.txt")], 2, "a limit table that is not there"),
        (["report", doc, "--output", os.path.join(tmp, "no", "such", "x.txt")], 2, "a folder that does not exist"),
        (["report", doc, "--output", os.path.join(tmp, "no", "such", "x.pdf")], 2, "... also for a PDF"),
        (["fleet", "report", "--from", "2026-12-01", "--to", "2026-11-01", "--output", "f.csv"], 1, "a period that ends before it starts"),
    ]:
        got = run(VIDI, *args)
        check(f"exit {code} for {what}", got.returncode == code, f"exit {got.returncode}: {got.stderr.strip()}")
        check(f"... with a message", got.stderr.strip() != "")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        references(tmp)
        findings(tmp)
        errors(tmp)
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
