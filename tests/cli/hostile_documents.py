#!/usr/bin/env python3
"""vidi info, dump and export on hostile files: documents larger than an instrument can
produce (inflation bombs, millions of frames), files that are not regular files, a sparse
1 GiB file, a class byte that is not text, and the largest document an instrument can make.
Every command must end with exit 0 or 2, by itself, within 256 MiB (the limits:
docs/documents.md). usage: hostile_documents.py VIDI"""
import json
import os
import resource
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

vidi = sys.argv[1]
MAX_RSS_KIB = 256 * 1024
HANG_SECONDS = 60  # a guard against hangs only; the times are reported, not asserted
failures = []


def header(cls=b"U", ident=7):
    return struct.pack("<I", 257) + cls + struct.pack("<I", ident) + struct.pack("<d", 45000.0) + struct.pack("<I", 0)


def buffer(copies):
    return struct.pack("<I", len(copies)) + b"".join(bytes([len(c)]) + c for c in copies)


def image(cls=b"U", ident=7, setup=(), general=(), sensor=(), periodic=(), session=()):
    body = header(cls, ident) + b"".join(buffer(list(b)) for b in (setup, general, sensor, periodic, session))
    return struct.pack("<I", len(body) + 4) + body


def gzip_bytes(data):
    c = zlib.compressobj(6, zlib.DEFLATED, 31)
    return c.compress(data) + c.flush()


def gzip_stream(head, count, piece):
    """A gzip member of `head` and then `count` repeats of `piece`, built without holding
    the whole image in memory."""
    c = zlib.compressobj(9, zlib.DEFLATED, 31)
    out = [c.compress(head)]
    block = piece * 65536
    left = count
    while left:
        n = min(left, 65536)
        out.append(c.compress(block if n == 65536 else piece * n))
        left -= n
    out.append(c.flush())
    return b"".join(out)


def identify(mask=0x1F, serial=66051):
    return bytes([0x01, 0x11]) + b"HOSTILE " + bytes([mask]) + serial.to_bytes(3, "big")


def model():
    return bytes([0x01, 0x03]) + b"DUVANE" + bytes([3, 5])


def periodic_copy(kind=4):
    return bytes([0x40, 0x11, kind, 0x1F]) + b"\x00\x10" * 5


def session_open():
    return bytes([0x40, 0x12, 0x10]) + bytes(15)


def build(dir):
    def put(name, data):
        with open(os.path.join(dir, name), "wb") as f:
            f.write(data)

    put("class-ff.qvd", gzip_bytes(image(cls=b"\xff", general=[identify(), model()])))
    # 256 MiB announced and inflating to zero-length copies.
    count = (256 << 20) - 64
    head = struct.pack("<I", 256 << 20) + header() + struct.pack("<I", count)
    put("zero-copies-bomb.qvd", gzip_stream(head, count, b"\x00"))
    # 16 million periodic frames; 4 million session "open" frames; 1 million periodic frames.
    for name, n, copy, at in (("periodic-16m.qvd", 16_000_000, periodic_copy(), 3),
                              ("session-4m.qvd", 4_000_000, session_open(), 4),
                              ("periodic-1m.qvd", 1_000_000, periodic_copy(), 3)):
        length = 4 + len(header()) + 20 + n * (1 + len(copy))
        # setup, general (identify), sensor and, before the session buffer, an empty periodic one
        head = struct.pack("<I", length & 0xFFFFFFFF) + header() + buffer([]) + buffer([identify()]) + buffer([])
        if at == 4:
            head += buffer([])
        head += struct.pack("<I", n)
        put(name, gzip_stream(head, n, bytes([len(copy)]) + copy))
    # The largest document an instrument can produce: full logs, a header and then peak and
    # average records (32,767 readings of 5 sensors), and 65,535 sessions.
    largest = image(general=[identify(), model()],
                    periodic=[bytes([0x40, 0x11, 1, 0x40, 0x21, 0, 0, 4]) + bytes(6)] + [periodic_copy(4 + (i % 2) * 3) for i in range(65534)],
                    session=[session_open() for _ in range(65535)])
    put("largest.qvd", gzip_bytes(largest))
    put("largest-plain.qvd", largest)
    with open(os.path.join(dir, "sparse.qvd"), "wb") as f:
        f.truncate(1 << 30)
    os.mkfifo(os.path.join(dir, "fifo.qvd"))
    os.mkdir(os.path.join(dir, "folder.qvd"))


EXPECTED = {"class-ff.qvd": 0, "largest.qvd": 0, "largest-plain.qvd": 0}
COMMANDS = [["info"], ["dump"], ["export", "--page", "general"], ["export", "--page", "periodic"],
            ["export", "--page", "session"], ["export", "--page", "alarms"]]


def check_dump(name, out):
    """Checks a dump in a child process (loading a large dump must not grow this one)."""
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read)
        d = json.load(open(out))
        problem = ""
        if name == "class-ff.qvd" and (d["class"] != "\u00ff" or "\\u00ff" not in open(out).read()):
            problem = f"class byte 0xFF is {d['class']!r}"
        if name.startswith("largest") and (len(d["periodic"]["items"]) != 32767 or len(d["sessions"]) != 65535):
            problem = f"{len(d['periodic']['items'])} items, {len(d['sessions'])} sessions"
        os.write(write, problem.encode())
        os._exit(0)
    os.close(write)
    problem = os.read(read, 4096).decode()
    os.close(read)
    _, status = os.waitpid(pid, 0)
    return problem if status == 0 else "the dump is not valid JSON"


def run(args, out_path):
    start = time.monotonic()
    with open(out_path, "wb") as out, open(out_path + ".err", "wb") as err:
        p = subprocess.Popen(args, stdout=out, stderr=err)
        deadline = start + HANG_SECONDS
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                p.kill()
                pid, status, usage = os.wait4(p.pid, 0)
                return None, usage.ru_maxrss, time.monotonic() - start, usage.ru_utime + usage.ru_stime
            time.sleep(0.01)
    code = os.waitstatus_to_exitcode(status)
    return code, usage.ru_maxrss, time.monotonic() - start, usage.ru_utime + usage.ru_stime


with tempfile.TemporaryDirectory() as dir:
    # Built in a child process: a child's peak memory counts the memory of the process it was
    # forked from, which must stay small.
    pid = os.fork()
    if pid == 0:
        build(dir)
        os._exit(0)
    os.waitpid(pid, 0)
    files = {name: os.path.join(dir, name) for name in sorted(os.listdir(dir))}
    files["/dev/zero"] = "/dev/zero"
    worst_time, worst_cpu, worst_rss = 0.0, 0.0, 0
    for name, path in files.items():
        for command in COMMANDS:
            out = os.path.join(dir, "out.txt")
            code, rss, seconds, cpu = run([vidi] + command + [path], out)
            worst_time, worst_cpu, worst_rss = max(worst_time, seconds), max(worst_cpu, cpu), max(worst_rss, rss)
            what = f"{' '.join(command)} {name}"
            expected = EXPECTED.get(name, 2)
            if code is None:
                failures.append(f"{what}: still running after {HANG_SECONDS} s")
            elif code != expected:
                failures.append(f"{what}: exit {code}, expected {expected}: {open(out + '.err').read().strip()}")
            if rss > MAX_RSS_KIB:
                failures.append(f"{what}: {rss // 1024} MiB")
            if code == 2 and not open(out + ".err").read().startswith("vidi: cannot read "):
                failures.append(f"{what}: no reason on stderr")
            if code == 0 and command == ["dump"]:
                problem = check_dump(name, out)
                if problem:
                    failures.append(f"{what}: {problem}")
            print(f"{'ok' if not failures or not failures[-1].startswith(what) else 'FAIL'}: {what}: exit {code}, "
                  f"{seconds:.2f} s ({cpu:.2f} s CPU), {rss // 1024} MiB")
    print(f"slowest command {worst_time:.2f} s, most CPU {worst_cpu:.2f} s, largest {worst_rss // 1024} MiB")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
