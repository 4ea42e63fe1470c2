#!/usr/bin/env python3
"""Prints the stored form of an access code for the "access code 1" / "access code 2"
settings of Sentrova Vidi (see docs/shell.md).

The code is read without echo (or from stdin when it is not a terminal) and never printed.
The stored form is: pbkdf2-sha256$<iterations>$<salt>$<hash of the code>$<salt>$<hash of
the code in capitals>, salts and hashes in lower-case hexadecimal. The first hash serves the
command line (letter case counts), the second the Password dialog (letter case ignored).
"""
import getpass
import hashlib
import os
import sys

ITERATIONS = 20000


def derive(text: str, salt: bytes) -> str:
    return hashlib.pbkdf2_hmac("sha256", text.encode("latin-1"), salt, ITERATIONS, 32).hex()


def main() -> int:
    if sys.stdin.isatty():
        code = getpass.getpass("Access code: ")
    else:
        code = sys.stdin.readline().rstrip("\r\n")
    if not code:
        print("empty code", file=sys.stderr)
        return 1
    exact_salt, folded_salt = os.urandom(16), os.urandom(16)
    print("pbkdf2-sha256$%d$%s$%s$%s$%s" % (
        ITERATIONS,
        exact_salt.hex(), derive(code, exact_salt),
        folded_salt.hex(), derive(code.upper(), folded_salt)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
