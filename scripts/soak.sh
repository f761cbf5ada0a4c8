#!/usr/bin/env bash
# The random-input soak (README, "Soak and fuzz"): the game of BUILD plays its built levels
# headless with random taps, drags, swipes, panels, restarts, level changes and pauses, once per
# seed, for SECONDS of played time each (60 frames a second, however fast the machine runs them).
# A run fails on an error-level log line that is no advert marker, a level stuck under its input
# blocker, a crash or a sanitizer report, and then prints its seed, the command that repeats it
# and its last 50 inputs. Every seed is played; the script fails when any of them failed.
#
#   bash scripts/soak.sh build-ci                 # the test run's soak: 15 s for each of seeds 1 to 4
#   bash scripts/soak.sh build-rel 3600 17 18     # an hour of play for each of seeds 17 and 18
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-ci}"
seconds="${2:-15}"
shift $(($# > 2 ? 2 : $#))
seeds=("$@")
((${#seeds[@]})) || seeds=(1 2 3 4)
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# In a sanitizer build: a report ends the run, and so does a leak at its exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The soak keeps its progress in a file store of its own under TMPDIR, removed at its end; the
# store folder is set only so that nothing else could touch the player's.
store="$(mktemp -d "${TMPDIR:-/tmp}/portrait-puzzle-soak.XXXXXX")"
trap 'rm -rf "$store"' EXIT
export GAME_DATA_DIR="$store"
start=$SECONDS
failed=()
for seed in "${seeds[@]}"; do
    code=0
    "$build/bin/game" --headless --soak "$seconds" --seed "$seed" || code=$?
    if ((code)); then
        echo "soak: seed $seed FAILED with exit code $code; repeat with:" \
            "$build/bin/game --headless --soak $seconds --seed $seed" >&2
        failed+=("$seed")
    fi
done
echo "soak: ${#seeds[@]} seeds of $seconds s of play each, $((SECONDS - start)) s"
if ((${#failed[@]})); then
    echo "soak: failed for seeds ${failed[*]}" >&2
    exit 1
fi
