#!/usr/bin/env python3
"""Register files the vidi fleet commands must not write to or cannot write to: a device, a
pipe or a folder named as the register (refused, nothing made beside it), a register in a
folder nobody may change (listed read-only) and a register whose schema version table holds
two rows (refused as damaged, left as it is).

usage: register_files.py VIDI
"""
import hashlib
import os
import shutil
import sqlite3
import stat
import subprocess
import sys
import tempfile

VIDI = sys.argv[1]
failures = []


def expect(what, ok, detail=""):
    if not ok:
        failures.append(f"{what} {detail}")


def run(*args, user=None):
    cmd = [VIDI, *args]
    if user is not None:
        cmd = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + cmd
    env = dict(os.environ, HOME=tempfile.gettempdir())
    return subprocess.run(cmd, capture_output=True, text=True, timeout=60, env=env)


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def main():
    with tempfile.TemporaryDirectory() as tmp:
        # Not regular files: refused with exit 2, no journal or WAL file made beside them.
        fifo = os.path.join(tmp, "pipe")
        os.mkfifo(fifo)
        folder = os.path.join(tmp, "folder")
        os.mkdir(folder)
        journals_before = {p for p in os.listdir("/dev") if p.startswith("null-")}
        for path in ["/dev/null", fifo, folder]:
            got = run("fleet", "list", "--register", path)
            expect(f"{path}: exit 2", got.returncode == 2, f"{got.returncode} {got.stdout} {got.stderr}")
            expect(f"{path}: says why", "not a register file" in got.stderr, got.stderr)
        expect("nothing beside /dev/null", {p for p in os.listdir("/dev") if p.startswith("null-")} == journals_before)
        expect("nothing beside the pipe", sorted(os.listdir(tmp)) == ["folder", "pipe"], os.listdir(tmp))
        expect("nothing in the folder", os.listdir(folder) == [])

        # A register in a folder nobody may change is listed (read-only). Root may change
        # anything, so the listing runs as an unprivileged user then.
        shelf = os.path.join(tmp, "shelf")
        os.mkdir(shelf)
        register = os.path.join(shelf, "fleet.sqlite")
        made = run("fleet", "list", "--register", register)
        expect("a new register: exit 0", made.returncode == 0, made.stderr)
        os.chmod(register, 0o444)
        os.chmod(shelf, 0o555)
        os.chmod(tmp, 0o755)
        before = digest(register)
        user = 65534 if os.geteuid() == 0 else None
        if user is None or shutil.which("setpriv"):
            for query in (["list"], ["due"], ["events"], ["list", "--csv"], ["exposure", "--csv"]):
                got = run("fleet", *query, "--register", register, user=user)
                expect(f"read-only fleet {' '.join(query)}: exit 0", got.returncode == 0, got.stderr)
            expect("read-only: the file unchanged", digest(register) == before)
            expect("read-only: nothing beside it", os.listdir(shelf) == ["fleet.sqlite"], os.listdir(shelf))
        os.chmod(shelf, 0o755)
        os.chmod(register, 0o644)

        # Two rows in the schema version table: damaged, refused, never written to.
        db = sqlite3.connect(register)
        db.execute("INSERT INTO schema_version (version) SELECT version FROM schema_version")
        db.commit()
        db.close()
        before = digest(register)
        for query in (["list"], ["import", os.path.join(tmp, "none.qvd")]):
            got = run("fleet", *query, "--register", register)
            expect(f"two schema rows, fleet {query[0]}: refused", got.returncode == 2, f"{got.returncode} {got.stderr}")
            expect(f"two schema rows, fleet {query[0]}: named damaged", "damaged" in got.stderr, got.stderr)
        expect("two schema rows: the file unchanged", digest(register) == before)
        rows = sqlite3.connect(register).execute("SELECT COUNT(*) FROM schema_version").fetchone()[0]
        expect("two schema rows: still two", rows == 2, rows)

    for f in failures:
        print("FAIL:", f)
    print(f"{'FAILED' if failures else 'ok'}: register files ({len(failures)} failure(s))")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
