#!/usr/bin/env bash
# scripts/setup.sh run by a user without root and without sudo, with packages missing: it names
# the missing packages and the one command that installs them, and fails (instead of stopping on
# "sudo: command not found").
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT
# dpkg knows every package but cmake and fonts-noto-cjk; id says a plain user. Nothing else is on
# the PATH, sudo least of all.
cat >"$stubs/dpkg" <<'STUB'
#!/bin/bash
[ "$2" != cmake ] && [ "$2" != fonts-noto-cjk ]
STUB
printf '#!/bin/bash\necho 1000\n' >"$stubs/id"
chmod +x "$stubs/dpkg" "$stubs/id"
code=0
out="$(PATH="$stubs" /bin/bash "$repo/scripts/setup.sh" 2>&1)" || code=$?
echo "$out"
[ "$code" -eq 1 ] || { echo "FAIL: exit code $code, expected 1"; exit 1; }
grep -q "missing: cmake fonts-noto-cjk" <<<"$out" || { echo "FAIL: the missing packages are not named"; exit 1; }
grep -q "su -c 'apt-get update && apt-get install -y cmake fonts-noto-cjk'" <<<"$out" ||
    { echo "FAIL: the command that installs them is not given"; exit 1; }
! grep -q "command not found" <<<"$out" || { echo "FAIL: a command was not found"; exit 1; }
echo "PASS"
