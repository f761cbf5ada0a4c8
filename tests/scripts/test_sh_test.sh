#!/usr/bin/env bash
# scripts/test.sh leaves nothing in the temporary folder: the tests write into one folder of the
# run, removed at the end, also when a test fails. Runs a copy of the script with stand-ins for
# setup, cmake, ctest, the soak, the window session, the thread checks and the fuzzing that write
# where tests write.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/bin" "$work/tmp"
cp "$repo/scripts/test.sh" "$work/repo/scripts/"
printf '#!/bin/bash\n' >"$work/repo/scripts/setup.sh"
cat >"$work/repo/scripts/window_session.sh" <<'STUB'
#!/bin/bash
mktemp -d "${TMPDIR:-/tmp}/window-session.XXXXXX" >/dev/null
STUB
cat >"$work/repo/scripts/test-threads.sh" <<'STUB'
#!/bin/bash
mktemp -d "${TMPDIR:-/tmp}/thread-checks.XXXXXX" >/dev/null
STUB
for stage in soak fuzz; do
    printf '#!/bin/bash\nmktemp -d "${TMPDIR:-/tmp}/%s.XXXXXX" >/dev/null\n' "$stage" \
        >"$work/repo/scripts/$stage.sh"
done
printf '#!/bin/bash\nexit 0\n' >"$work/bin/cmake"
# A test run: files in TMPDIR, GoogleTest's TEST_TMPDIR and the game's store folder.
cat >"$work/bin/ctest" <<'STUB'
#!/bin/bash
touch "${TMPDIR:-/tmp}/a-test-file" "${TEST_TMPDIR:-/tmp}/gtest-file"
mkdir -p "$GAME_DATA_DIR/portrait-puzzle" && touch "$GAME_DATA_DIR/portrait-puzzle/store"
exit "${CTEST_STUB_EXIT:-0}"
STUB
chmod +x "$work/bin/cmake" "$work/bin/ctest"
for exit_code in 0 1; do
    code=0
    TMPDIR="$work/tmp" CTEST_STUB_EXIT=$exit_code PATH="$work/bin:$PATH" \
        bash "$work/repo/scripts/test.sh" >"$work/out.txt" 2>&1 || code=$?
    [ "$code" -eq "$exit_code" ] || { cat "$work/out.txt"; echo "FAIL: exit code $code"; exit 1; }
    left="$(ls -A "$work/tmp")"
    [ -z "$left" ] || { echo "FAIL: test.sh left in the temporary folder: $left"; exit 1; }
done
echo "PASS"
