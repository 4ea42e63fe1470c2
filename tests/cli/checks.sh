# Shared by the vidi tool's test scripts: a scratch folder and two checks that count
# failures in $fail. Source it after `set -u`.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() { # description, expected exit code, actual exit code
  if [ "$2" != "$3" ]; then echo "FAIL: $1: exit $3, expected $2"; fail=1; else echo "ok: $1"; fi
}
expect_text() { # description, file, text
  if grep -qF -- "$3" "$2"; then echo "ok: $1"; else echo "FAIL: $1: '$3' not in output"; cat "$2"; fail=1; fi
}
