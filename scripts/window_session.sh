#!/usr/bin/env bash
# One real window session: starts a virtual display and a window manager, replays level 2's
# success walkthrough in the game's window, closes the window through the window manager once the
# walkthrough has passed, and expects the game to exit with code 0. The window is found by the
# game's process id once the window manager lists it, and closed by its window id; a failure
# names the step of the close that failed.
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
    for log in xvfb wm wmctrl game; do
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

# A virtual display and a window manager on it. A display number whose socket another X server
# of the machine holds (one outside this file system's /tmp, as in a chroot) lets the window
# manager connect nowhere: then the next attempt takes another number, the failed display kept
# running until the end so that it is not handed out again.
display_up() {
    local attempt=$1 wm
    Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp 3>"$session/display.$attempt" \
        2>>"$session/xvfb.log" &
    pids+=($!)
    within 100 test -s "$session/display.$attempt" || fail "the virtual display did not start"
    export DISPLAY=":$(cat "$session/display.$attempt")"
    matchbox-window-manager -use_titlebar no >>"$session/wm.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    within 300 bash -c "wmctrl -m >/dev/null 2>&1 || ! kill -0 $wm 2>/dev/null"
    wmctrl -m >/dev/null 2>&1
}
for attempt in 1 2 3; do
    display_up "$attempt" && break
    [ "$attempt" -eq 3 ] && fail "the window manager did not start on any of 3 virtual displays"
done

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

# The game's window as the window manager lists it, found by the game's process id (not by its
# title, which a level or a language may change): the id of the first such window, if any.
window_of_game() {
    wmctrl -l -p 2>>"$session/wmctrl.log" |
        awk -v pid="$game" '$3 == pid && !found { print $1; found = 1 }' || true
}
listed() { [ -n "$(window_of_game)" ]; }
gone() { ! kill -0 "$game" 2>/dev/null; }
# A game that exits on its own before its window is closed is told apart from a window the
# window manager does not list, at once and with its exit code.
exited_early() {
    local code=0
    wait "$game" || code=$?
    fail "step 1 of the close: the game exited with code $code before its window was closed"
}
listed_or_gone() { listed || gone; }
within 300 listed_or_gone || true
gone && exited_early
listed || {
    { echo "windows listed:"; wmctrl -l -p; } >>"$session/wmctrl.log" 2>&1 || true
    fail "step 1 of the close: the window manager did not list a window of the game" \
        "(process $game) within 30 s"
}
window="$(window_of_game)"
wmctrl -i -c "$window" 2>>"$session/wmctrl.log" ||
    fail "step 2 of the close: the window manager did not take the request to close window $window"
# Asked again every 5 s while the game runs on with its window still listed, so that a request a
# busy display lost does not fail the session; a game that has not exited after 20 s does.
for attempt in 1 2 3 4; do
    within 50 gone && break
    [ "$attempt" -eq 4 ] &&
        fail "step 3 of the close: the game did not exit within 20 s after its window $window" \
            "was closed"
    [ -z "$(window_of_game)" ] || wmctrl -i -c "$window" 2>>"$session/wmctrl.log" || true
done
code=0
wait "$game" || code=$?
[ "$code" -eq 0 ] ||
    fail "step 4 of the close: the game exited with code $code after its window $window was closed"
echo "window session: $walk passed in the window; closed its window $window through the" \
    "window manager, exit code 0"
