#!/usr/bin/env python3
"""`vidi watch` on several ports at once, against one vidi-sim per port:

- four instruments of different profiles, `vidi watch --once` on all four (given partly as
  a pattern and once twice): exit 0, four documents, each equal (`vidi dump`) to a download
  of that instrument alone with `vidi download`;
- a fault on one port (the instrument falls silent, or leaves the link): the other three
  documents are still exact, the failed port is named, exit 3;
- SIGTERM while every port is reading: every port stops, no document and no temporary file
  is left, exit 0.

usage: watch_ports.py VIDI VIDI_SIM PROFILE_DIR
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

VIDI, SIM, PROFILES = sys.argv[1:4]
NAMES = ["classU", "class4", "classD", "duvane"]
failures = []
checks = [0]


def expect(what, ok, detail=""):
    checks[0] += 1
    if not ok:
        failures.append(f"{what}: {detail}")


class Sim:
    def __init__(self, profile, *args):
        self.proc = subprocess.Popen([SIM, "--profile", os.path.join(PROFILES, profile + ".json"), *args],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.port = self.proc.stdout.readline().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def dump(path):
    """The document as `vidi dump` reads it, without the time it was read."""
    got = subprocess.run([VIDI, "dump", path], capture_output=True, text=True, check=True)
    d = json.loads(got.stdout)
    d.pop("lastTransferTime", None)
    return d


def watch(ports, out_dir, *extra):
    args = [VIDI, "watch", "--once", "--session", "--periodic", "--no-register", "--dir", out_dir, *extra]
    for p in ports:
        args += ["--port", p]
    return subprocess.run(args, capture_output=True, text=True, timeout=240)


def serial_of(profile):
    with open(os.path.join(PROFILES, profile + ".json")) as f:
        return "%08d" % json.load(f)["serial"]


def references(tmp):
    """Each profile downloaded alone."""
    refs = {}
    for name in NAMES:
        sim = Sim(name)
        try:
            path = os.path.join(tmp, "ref-" + name + ".qvd")
            got = subprocess.run([VIDI, "download", "--port", sim.port, "--session", "--periodic", "--no-register",
                                  "--output", path], capture_output=True, text=True, timeout=120)
            expect(f"reference download of {name}", got.returncode == 0, got.stderr)
            refs[name] = dump(path)
        finally:
            sim.stop()
    return refs


def check_all_four(tmp, refs):
    sims = [Sim(n) for n in NAMES]
    try:
        links = os.path.join(tmp, "links")
        os.mkdir(links)
        for i, s in enumerate(sims[:3]):
            os.symlink(s.port, os.path.join(links, "dock%d" % i))
        out = os.path.join(tmp, "all")
        os.mkdir(out)
        # Three ports through a pattern, the fourth by name, one of them named twice.
        got = watch([os.path.join(links, "dock*"), sims[3].port, sims[0].port], out)
        expect("four ports: exit 0", got.returncode == 0, got.stderr)
        expect("four ports: four documents", sorted(os.listdir(out)) == sorted("p%s.qvd" % serial_of(n) for n in NAMES),
               os.listdir(out))
        for name in NAMES:
            path = os.path.join(out, "p%s.qvd" % serial_of(name))
            if os.path.exists(path):
                expect(f"four ports: {name} equals its own download", dump(path) == refs[name], name)
        expect("four ports: each saved document listed", got.stdout.count(" -> ") == 4, got.stdout)
    finally:
        for s in sims:
            s.stop()


def check_fault(tmp, refs, fault):
    faulty = "class4"
    sims = [Sim(n, *(["--fault", fault] if n == faulty else [])) for n in NAMES]
    try:
        out = os.path.join(tmp, "fault-" + fault.split(":")[0])
        os.mkdir(out)
        got = watch([s.port for s in sims], out, "--timeout", "3")
        expect(f"{fault}: exit 3", got.returncode == 3, (got.returncode, got.stderr))
        bad = sims[NAMES.index(faulty)].port
        expect(f"{fault}: the failed port is named", f"vidi: {bad}: failed: " in got.stderr, got.stderr)
        for name, s in zip(NAMES, sims):
            if name == faulty:
                continue
            expect(f"{fault}: {s.port} not named as failed", f"vidi: {s.port}: failed" not in got.stderr, got.stderr)
            path = os.path.join(out, "p%s.qvd" % serial_of(name))
            expect(f"{fault}: {name} saved", os.path.exists(path), os.listdir(out))
            if os.path.exists(path):
                expect(f"{fault}: {name} exact", dump(path) == refs[name], name)
        left = [f for f in os.listdir(out) if serial_of(faulty) in f]
        for f in left:  # a partial download of the faulty instrument is kept as partial data
            d = dump(os.path.join(out, f))
            expect(f"{fault}: what was kept of the faulty instrument is marked partial", d["incomplete"] != 0, d["incomplete"])
    finally:
        for s in sims:
            s.stop()


def check_interrupt(tmp):
    sims = [Sim(n, "--pace") for n in NAMES[:2]]
    try:
        out = os.path.join(tmp, "interrupted")
        os.mkdir(out)
        args = [VIDI, "watch", "--session", "--periodic", "--no-register", "--dir", out]
        for s in sims:
            args += ["--port", s.port]
        err_path = os.path.join(tmp, "interrupted.err")
        with open(err_path, "w") as err:
            w = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=err, text=True)
        deadline = time.time() + 60
        while time.time() < deadline:
            with open(err_path) as f:
                text = f.read()
            if all(f"{s.port}  reading" in text for s in sims):
                break
            time.sleep(0.1)
        time.sleep(0.5)
        w.send_signal(signal.SIGTERM)
        try:
            w.communicate(timeout=30)
            expect("SIGTERM: exit 0", w.returncode == 0, w.returncode)
        except subprocess.TimeoutExpired:
            w.kill()
            failures.append("SIGTERM: watch did not stop")
        with open(err_path) as f:
            text = f.read()
        expect("SIGTERM: both ports were reading", all(f"{s.port}  reading" in text for s in sims), text)
        expect("SIGTERM: nothing left in the folder", os.listdir(out) == [], os.listdir(out))
    finally:
        for s in sims:
            s.stop()


def main():
    with tempfile.TemporaryDirectory() as tmp:
        os.environ["XDG_DATA_HOME"] = os.path.join(tmp, "data")
        refs = references(tmp)
        check_all_four(tmp, refs)
        print("checked four ports")
        for fault in ["silence:40:1000000", "disconnect:60"]:
            check_fault(tmp, refs, fault)
            print("checked", fault)
        check_interrupt(tmp)
        print("checked SIGTERM")
    for f in failures[:40]:
        print("FAIL:", f)
    print(f"{checks[0]} checks")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
