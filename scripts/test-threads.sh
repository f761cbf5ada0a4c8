#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer and runs the advert, hint and background package load tests
# under it: the advertising stand-in calls back from threads of its own, and any object, tween,
# routine, timer task or store that those threads touch is reported as a data race, as is anything
# two packages loading side by side share.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_WERROR=ON -DGAME_TSAN=ON \
    -DGAME_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target game_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
# Run alone, the game's store goes into a folder of its own, removed at the end.
if [ -z "${GAME_DATA_DIR:-}" ]; then
    store="$(mktemp -d "${TMPDIR:-/tmp}/thread-checks-store.XXXXXX")"
    trap 'rm -rf "$store"' EXIT
    export GAME_DATA_DIR="$store"
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -R '^(Advert|HintPanel|ContentAsync)|hint'
