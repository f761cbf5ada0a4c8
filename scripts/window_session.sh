#!/usr/bin/env bash
# One real window session: starts a virtual display and a window manager, replays level 2's
# success walkthrough in the game's window, closes the window through the window manager once the
# walkthrough has passed, and expects the game to exit with code 0.
#
#   bash scripts/window_session.sh [BUILD_DIR]     (default build-ci)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-ci}"
walk=content/walkthroughs/level2-success.walk
session="$(mktemp -d "${TMPDIR:-/tmp}/window-session.XXXXXX")"
pids=()
finish() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$session"
}
trap finish EXIT
fail() {
    echo "window session: $*" >&2
    local log
    for log in xvfb wm game; do
        [ -s "$session/$log.log" ] && sed "s/^/  $log: /" "$session/$log.log" >&2
    done
    exit 1
}
# Waits up to $1 tenths of a second for the command after it to succeed.
within() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp 3>"$session/display" 2>"$session/xvfb.log" &
pids+=($!)
within 100 test -s "$session/display" || fail "the virtual display did not start"
export DISPLAY=":$(cat "$session/display")"
matchbox-window-manager -use_titlebar no >"$session/wm.log" 2>&1 &
pids+=($!)
within 300 wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"

# SDL's own software renderer, without GL: the virtual display's GL driver (Mesa) unloads
# itself before LeakSanitizer looks, so the memory it keeps could not be told apart from ours.
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy \
    GAME_DATA_DIR="${GAME_DATA_DIR:-$session/store}" \
    "$build/bin/game" --walk "$walk" >"$session/game.log" 2>&1 &
game=$!
pids+=("$game")
passed() { grep -q "walkthrough $walk passed" "$session/game.log"; }
within 1200 bash -c "grep -q 'walkthrough $walk passed' '$session/game.log' || ! kill -0 $game" ||
    fail "the walkthrough did not pass in the window within 120 s"
passed || fail "the game ended before its walkthrough passed"
grep -q "first frame drawn" "$session/game.log" && grep "first frame drawn" "$session/game.log"
wmctrl -c "Portrait Puzzle" || fail "the window manager could not close the window"
within 200 bash -c "! kill -0 $game 2>/dev/null" || fail "the game did not exit after its window closed"
code=0
wait "$game" || code=$?
[ "$code" -eq 0 ] || fail "the game exited with code $code after its window was closed"
echo "window session: $walk passed in the window; closed through the window manager, exit code 0"
