#!/usr/bin/env bash
# vod on the SDL2 host, run as a player would on a private Xvfb: it shows the title, plays after
# Enter and ends on Escape with status 27, its music faded out rather than cut off.
#
#   xvfb_vod.sh VOD
set -euo pipefail

vod=$1
here=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vod-xvfb.XXXXXX")
FAILURES=0
vod_pid=
# shellcheck source=x_display.sh
source "$here/x_display.sh"

cleanup() {
    set +e
    if [[ -n "$vod_pid" ]]; then
        kill "$vod_pid" 2>/dev/null
    fi
    stop_display
    if ((FAILURES == 0)); then
        rm -rf "$WORK"
    else
        echo "pictures kept in $WORK" >&2
    fi
}
trap cleanup EXIT
# A timeout or an interrupt still cleans up: exit runs the EXIT trap.
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# SDL's disk driver writes what the device plays to a file, in real time.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/heard.raw"

start_display
"$vod" >"$WORK/vod.log" 2>&1 &
vod_pid=$!
if ! wait_for_window vod 30 || ! wait_for_pixel 260 237 150,150,150 20 "$WORK/title.png"; then
    fail "the title screen did not show"
    cat "$WORK/vod.log" >&2
    exit 1
fi
# With no window manager, no frame: the window's corner is where vod asked, (300, 200).
[[ "${WINDOW_W}x$WINDOW_H+$WINDOW_X+$WINDOW_Y" == 800x600+300+200 ]] ||
    fail "client area ${WINDOW_W}x$WINDOW_H at ($WINDOW_X, $WINDOW_Y)"
expect_title_screen "$WORK/title.png"

xdotool keydown Return
wait_for_pixel 100 60 255,205,255 30 "$WORK/play.png" || fail "play did not start on Enter"
xdotool keyup Return
# F3's points keep the balls a slow machine lets fall from ending the game before Escape.
xdotool key F3
# The first play frames draw over the title; the paint the play loop dispatches then erases it
# (the oval shows between two bricks until then).
wait_for_pixel 277 237 0,0,0 20 "$WORK/erased.png" || fail "the title was not erased"

xdotool key Escape
status=0
wait "$vod_pid" || status=$?
vod_pid=
((status == 27)) || fail "exit status $status, expected 27"
echo "vod exited with status $status"

# The play music was playing at Escape: it fades out instead of stopping mid-wave, so what the
# device played ends in silence.
od -An -v -t d2 -w2 "$WORK/heard.raw" >"$WORK/heard.txt"
if ! awk '$1 != 0 { found = 1 } END { exit !found }' "$WORK/heard.txt"; then
    fail "no sound reached the audio device"
elif ! tail -n 256 "$WORK/heard.txt" | awk '$1 != 0 { loud = 1 } END { exit loud }'; then
    fail "the sound stops mid-wave at the exit: $(tail -n 4 "$WORK/heard.txt" | paste -sd' ')"
fi

# The bricks and the paddle as the first play grab shows them, before the ball can reach a
# brick however slow the machine; the ramp re-flows when a brick is gone.
expect_play_screen "$WORK/play.png"

if ((FAILURES > 0)); then
    exit 1
fi
