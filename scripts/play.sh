#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game (for example --level 2).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec build/bin/game "$@"
