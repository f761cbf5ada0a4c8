#!/usr/bin/env bash
# The random-input soak (README, "Soak and fuzz"): the game of BUILD plays its built levels
# headless with random taps, drags, swipes, panels, restarts, level changes and pauses, once per
# seed, for SECONDS of played time each (60 frames a second, however fast the machine runs them).
# A run fails on an error-level log line that is no advert marker, a level stuck under its input
# blocker, a crash or a sanitizer report, and then prints its seed and its last 50 inputs.
#
#   bash scripts/soak.sh build-ci                 # the test run's soak: seeds 1 to 4
#   bash scripts/soak.sh build-ci 36000 17 18     # ten hours of play for each of seeds 17, 18
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-ci}"
seconds="${2:-900}"
shift $(($# > 2 ? 2 : $#))
seeds=("$@")
((${#seeds[@]})) || seeds=(1 2 3 4)
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The soak keeps its progress in memory; the store folder is set only so that nothing else could
# touch the player's.
export GAME_DATA_DIR="${GAME_DATA_DIR:-$(mktemp -d)}"
start=$SECONDS
for seed in "${seeds[@]}"; do
    "$build/bin/game" --headless --soak "$seconds" --seed "$seed"
done
echo "soak: ${#seeds[@]} seeds of $seconds s of play each, $((SECONDS - start)) s"
