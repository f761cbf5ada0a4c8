#!/usr/bin/env bash
# Builds everything with warnings as errors and the address and undefined-behaviour sanitizers,
# runs every test and a short random-input soak of the game (scripts/soak.sh), then one real
# window session (scripts/window_session.sh), then the advert and hint tests once more under
# ThreadSanitizer, then 20 s of fuzzing for each file reader (scripts/fuzz.sh). Every temporary
# file of the run goes into one folder, which is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build-ci
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_WERROR=ON -DGAME_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"

run_dir="$(mktemp -d "${TMPDIR:-/tmp}/portrait-puzzle-test.XXXXXX")"
trap 'rm -rf "$run_dir"' EXIT
mkdir -p "$run_dir/tmp" "$run_dir/store"
# Tests write under TMPDIR (TEST_TMPDIR for GoogleTest's TempDir) and keep the game's store in
# GAME_DATA_DIR, so the player's own progress is untouched.
export TMPDIR="$run_dir/tmp" TEST_TMPDIR="$run_dir/tmp" GAME_DATA_DIR="$run_dir/store"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# Memory that system libraries (D-Bus) keep until exit is theirs, not ours: the suppressions
# name those libraries only.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
bash scripts/soak.sh "$build"
bash scripts/window_session.sh "$build"
bash scripts/test-threads.sh
bash scripts/fuzz.sh
