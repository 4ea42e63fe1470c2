#!/usr/bin/env python3
"""Every fault kind of the simulator at the places of a download where it does harm: the
general information, the start of a datalog, a chunk's header, one of its records, its
closing frame, the end of a log, and the requests of these. Each case runs `vidi download
--session --periodic` against `vidi-sim --fault ...` and checks that the download

- ends in bounded time, without a crash, with exit code 0, 2 or 3 (the one expected where
  the fault is one the link must recover from);
- with 0, wrote a document identical to the fault-free download;
- with 3, wrote a document whose datalogs are exact prefixes of the fault-free ones and
  whose other stored replies are a subset of them in the same order (nothing foreign,
  nothing repeated);
- with 2, wrote nothing.

The places are found from a fault-free run's wire trace, so the cases follow the profile.

With `late`, the cases are instead frames sent late, from half a second to six seconds in
steps, at the first, a middle and the last record of each log asked for: each download must
end with exit 0 and the fault-free document (a frame that comes after its request was given
up is never taken for a later request's).

With `resume`, the cases are the request for the last chunk of each log asked for, left
unanswered or answered with a broken header, and a request for a middle chunk answered
with a broken header (the instrument moved on): each download must end with exit 0 and the
fault-free document, going on from the last chunk it took, never reading the log again
from its start.

usage: fault_matrix.py VIDI VIDI_SIM PROFILE_DIR PROFILE [session|periodic|general|late|resume ...]
"""
import concurrent.futures
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

VIDI, SIM, PROFILES, PROFILE = sys.argv[1:5]
LATE = "late" in sys.argv[5:]
RESUME = "resume" in sys.argv[5:]
PARTS = set(sys.argv[5:]) - {"late", "resume"} or {"general", "session", "periodic"}
LATE_MS = [500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 5000, 6000]
TIMEOUT = 8            # --timeout of the downloads: seconds without progress
JOBS = 4               # cases run side by side (they mostly wait on the line)
REPLY_FAULTS = ["checksum", "nak", "truncate", "count", "delay", "class"]
LOGS = {"4012": "session", "4011": "periodic"}
BUFFERS = ["setup", "general", "sensor", "periodic", "session"]


def read_document(path):
    """The stored replies of a .qvd: class, ID and the five buffers as lists of copies."""
    with open(path, "rb") as f:
        raw = f.read()
    image = gzip.decompress(raw) if raw[:2] == b"\x1f\x8b" else raw
    version = struct.unpack_from("<I", image, 4)[0]
    at = 8
    cls = "U"
    if version == 257:
        cls = chr(image[at])
        at += 1
    ident = struct.unpack_from("<i", image, at)[0]
    at += 4 + 8 + 4
    buffers = {}
    for name in BUFFERS:
        n = struct.unpack_from("<I", image, at)[0]
        at += 4
        copies = []
        for _ in range(n):
            m = image[at]
            copies.append(bytes(image[at + 1:at + 1 + m]))
            at += 1 + m
        buffers[name] = copies
    return cls, ident, buffers


def is_subsequence(part, whole):
    it = iter(whole)
    return all(any(c == w for w in it) for c in part)


def download(work, sim_args, trace=False):
    """Runs one download; returns (exit code, seconds, stderr, output path)."""
    os.makedirs(work, exist_ok=True)
    sim = subprocess.Popen([SIM, "--profile", PROFILE] + sim_args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           text=True)
    try:
        device = sim.stdout.readline().strip()
        out = os.path.join(work, "d.qvd")
        cmd = [VIDI, "download", "--port", device, "--session", "--periodic", "--timeout", str(TIMEOUT), "--output", out]
        if trace:
            cmd += ["--trace", os.path.join(work, "trace.txt")]
        t0 = time.monotonic()
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        return r.returncode, time.monotonic() - t0, r.stderr, out
    finally:
        sim.terminate()
        sim.wait()


def places(trace_path):
    """Reply numbers and request numbers of the places worth a fault, from a clean trace."""
    requests = []  # (code, payload, [reply numbers])
    reply = 0
    with open(trace_path) as f:
        for line in f:
            parts = line.split()
            if len(parts) < 3 or parts[2] not in ("W", "R"):
                continue
            data = []
            for p in parts[3:]:
                if p.startswith("("):
                    break
                data.append(p)
            if parts[2] == "W":
                requests.append((data[3] + data[4], " ".join(data[5:-1]), []))
            else:
                reply += 1
                requests[-1][2].append(reply)
    found = {"replies": {}, "requests": {}, "records": {}, "chunks": {}}
    general = [(i, q) for i, q in enumerate(requests) if q[0] not in LOGS and q[0] != "0117"]
    first_log = next((i for i, q in enumerate(requests) if q[0] in LOGS), len(requests))
    general = [(i, q) for i, q in general if i < first_log]
    if general:
        mid = general[len(general) // 2]
        found["replies"]["identify"] = general[0][1][2][0]
        found["replies"]["general"] = mid[1][2][0]
        found["requests"]["general"] = mid[0] + 1
        found["replies"]["general-end"] = general[-1][1][2][-1]
        clock = [i for i, q in general if q[0] == "010A"]
        if clock:
            found["requests"]["clock"] = clock[0] + 1
    for code, log in LOGS.items():
        groups = [(i, q) for i, q in enumerate(requests) if q[0] == code]
        if not groups:
            continue
        chunks = [(i, q) for i, q in groups if q[1].startswith("00") and q[1] != "00 00"]
        found["replies"][log + "-start"] = groups[0][1][2][0]
        records = [n for _, q in groups for n in q[2][1:-1]]  # every record frame, in order
        if records:
            found["records"][log] = [records[0], records[len(records) // 2], records[-1]]
        found["requests"][log + "-start"] = groups[0][0] + 1
        found["replies"][log + "-end"] = groups[-1][1][2][0]
        if chunks:
            found["chunks"][log] = [(j + 1, r[2][0]) for j, r in (chunks[len(chunks) // 2], chunks[-1])]
            i, q = chunks[1] if len(chunks) > 1 else chunks[0]
            found["replies"][log + "-header"] = q[2][0]
            found["replies"][log + "-record"] = q[2][min(3, len(q[2]) - 2)]
            found["replies"][log + "-closing"] = q[2][-1]
            found["requests"][log + "-chunk"] = i + 1
    return found


def cases(found, full):
    """(fault spec, expected exit code or None) for the parts asked for. `full`: every
    reply fault at every place; otherwise two kinds per place, in turn, so that each kind
    still meets each kind of place over the profiles."""
    out = []
    r, q = found["replies"], found["requests"]

    def part(name):
        return name.split("-")[0] if name.split("-")[0] in LOGS.values() else "general"

    # Every reply fault on one frame is recovered: by the second attempt, by asking for
    # the chunk again, or by reading the log again from its start.
    turn = 0
    for name, n in r.items():
        if part(name) not in PARTS or name in ("identify", "general-end"):
            continue
        if full:
            kinds = REPLY_FAULTS if name.endswith(("-header", "-record")) or name == "general" else ["checksum", "delay", "class"]
        else:
            kinds = [REPLY_FAULTS[turn % 6], REPLY_FAULTS[(turn + 1) % 6]]
            turn += 2
        for kind in kinds:
            out.append((f"{kind}:{n}", 0))
    if "general" in PARTS and "identify" in r:
        out.append((f"class:{r['identify']}", 2))  # an instrument of an unknown class
        out.append((f"disconnect:{r['general-end']}", 3))  # leaves after the general information
        out.append(("disconnect:1", 2))  # leaves before the model reply
        if full:
            out.append((f"checksum:{r['identify']}", 0))
    if "general" in PARTS and "general" in q:
        out.append((f"silence:{q['general']}:2", 3))  # one step lost: marked incomplete
    if "general" in PARTS and "clock" in q:
        out.append((f"silence:{q['clock']}:2", 3))  # the clock not set: incomplete, the logs still read
        if full:
            out.append((f"silence:{q['general']}", 0))
            out.append((f"refuse:{r['general']}", 3))
            out.append((f"disconnect:{r['general']}", 3))
    for log in LOGS.values():
        if log not in PARTS or log + "-start" not in q:
            continue
        if full:
            out.append((f"silence:{q[log + '-start']}:2", 0))
            out.append((f"refuse:{r[log + '-start']}", 3))
        if log + "-chunk" in q:
            out.append((f"silence:{q[log + '-chunk']}:2", 0))
            out.append((f"silence:{q[log + '-chunk']}:3", 0))
            out.append((f"refuse:{r[log + '-record']}", 3))
            out.append((f"disconnect:{r[log + '-record']}", 3))
            if full:
                out.append((f"silence:{q[log + '-chunk']}", 0))
                out.append((f"silence:{q[log + '-chunk']}:20", 3))
    return out


def late_cases(found):
    """A frame sent late, at each delay, at the first, a middle and the last record of each
    log asked for: always recovered (exit 0)."""
    return [(f"delay:{n}:{ms}", 0) for log, numbers in found["records"].items() if log in PARTS
            for n in numbers for ms in LATE_MS]


def resume_cases(found):
    """The last "next" request of each log asked for, unanswered (the instrument stays) or
    with a broken header (it moved on), and a middle one with a broken header: recovered
    (exit 0). A middle one unanswered is not here: when the chunk before has as many records
    as the one asked for, its records again cannot tell that the instrument stayed, and the
    log is read again from its start."""
    out = []
    for log, ((mid_request, mid_header), (last_request, last_header)) in found["chunks"].items():
        if log in PARTS:
            out += [(f"silence:{last_request}", 0), (f"checksum:{last_header}", 0), (f"checksum:{mid_header}", 0)]
    return list(dict.fromkeys(out))


def main():
    root = tempfile.mkdtemp(prefix="vidi-faults-")
    failures = []
    try:
        code, clean_seconds, err, clean_path = download(os.path.join(root, "clean"), [], trace=True)
        if PROFILE == "unknown":
            if code != 2:
                failures.append(f"clean download of an unknown class: exit {code}")
            matrix = [("checksum:1", 2), ("silence:1", 2), ("silence:1:2", 2), ("disconnect:0", 2)]
            clean = None
        else:
            if code != 0:
                print(f"FAIL clean download: exit {code}\n{err}")
                return 1
            clean = read_document(clean_path)
            found = places(os.path.join(root, "clean", "trace.txt"))
            matrix = late_cases(found) if LATE else resume_cases(found) if RESUME else cases(found, PROFILE == "classU")
        bound = 2 * clean_seconds + TIMEOUT + 20

        def run(index, spec, expected):
            work = os.path.join(root, str(index))
            got, seconds, err, path = download(work, ["--fault", spec])
            problems = []
            if got not in (0, 2, 3):
                problems.append(f"exit {got}")
            if expected is not None and got != expected:
                problems.append(f"exit {got}, expected {expected}")
            if seconds > bound:
                problems.append(f"took {seconds:.1f} s (bound {bound:.1f} s)")
            exists = os.path.exists(path)
            if got == 2 and exists:
                problems.append("a document was written although the download failed")
            if got in (0, 3) and not exists:
                problems.append("no document written")
            if RESUME and "again from its start" in err:
                problems.append("the log was read again from its start")
            if got in (0, 3) and exists and clean is not None:
                cls, ident, buffers = read_document(path)
                if (cls, ident) != clean[:2]:
                    problems.append(f"identity {cls} {ident}, expected {clean[0]} {clean[1]}")
                for name in BUFFERS:
                    mine, ref = buffers[name], clean[2][name]
                    if got == 0 and mine != ref:
                        problems.append(f"exit 0 but the {name} buffer differs ({len(mine)} of {len(ref)} copies)")
                    elif name in LOGS.values() and mine != ref[:len(mine)]:
                        problems.append(f"the {name} log is not a prefix of the instrument's ({len(mine)} copies)")
                    elif not is_subsequence(mine, ref):
                        problems.append(f"the {name} buffer holds replies the instrument did not send")
            shutil.rmtree(work, ignore_errors=True)
            return spec, got, seconds, problems, err

        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            results = list(pool.map(lambda a: run(*a), [(i, s, e) for i, (s, e) in enumerate(matrix)]))
        for spec, got, seconds, problems, err in results:
            print(f"{'FAIL' if problems else 'ok  '} {PROFILE} --fault {spec}: exit {got}, {seconds:.1f} s")
            if problems:
                failures.append(f"--fault {spec}: " + "; ".join(problems) + "\n    " + err.strip().replace("\n", "\n    "))
        print(f"{len(results)} cases, fault-free download {clean_seconds:.1f} s")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
