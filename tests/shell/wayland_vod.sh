#!/usr/bin/env bash
# vod on the SDL2 host as a Wayland client, on a private Weston nested in a private Xvfb: it
# shows the title, plays after Enter and ends on Escape with status 27, having loaded no OpenGL.
#
#   wayland_vod.sh VOD
set -euo pipefail

vod=$1
here=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vod-wayland.XXXXXX")
FAILURES=0
vod_pid=
# shellcheck source=x_display.sh
source "$here/x_display.sh"
# shellcheck source=../private_weston.sh
source "$here/../private_weston.sh"

cleanup() {
    set +e
    if [[ -n "$vod_pid" ]]; then
        kill "$vod_pid" 2>/dev/null
    fi
    stop_wayland
    stop_display
    if ((FAILURES == 0)); then
        rm -rf "$WORK"
    else
        echo "pictures and logs kept in $WORK" >&2
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

export SDL_AUDIODRIVER=dummy

start_display
start_wayland
SDL_VIDEODRIVER=wayland "$vod" >"$WORK/vod.log" 2>&1 &
vod_pid=$!
# vod's window opens in the corner of Weston's 800 x 600 output: the output's window on the X
# screen shows the field pixel for pixel.
if ! wait_for_window "$weston_window" 30 ||
    ! wait_for_pixel 260 237 150,150,150 20 "$WORK/title.png"; then
    fail "the title screen did not show"
    cat "$WORK/vod.log" >&2
    exit 1
fi
expect_title_screen "$WORK/title.png"

# The picture goes through shared memory: neither the window nor the presentation loaded EGL or
# an OpenGL driver.
grep -E 'lib(EGL|GL|GLX)[._]|_dri\.so' "/proc/$vod_pid/maps" >"$WORK/opengl.txt" || true
[[ ! -s "$WORK/opengl.txt" ]] || fail "an OpenGL stack was loaded: $(sort -u "$WORK/opengl.txt" |
    awk '{ print $6 }' | sort -u | tr '\n' ' ')"

xdotool mousemove 400 300
xdotool keydown Return
wait_for_pixel 100 60 255,205,255 30 "$WORK/play.png" || fail "play did not start on Enter"
xdotool keyup Return
# Each buffer is brought up to the newest picture, also in the rows that changed while the
# compositor held it: the title's oval, erased once, must be gone from every buffer shown after.
# F3's points, before each grab, keep the balls a slow machine lets fall from ending the game
# before Escape.
xdotool key F3
wait_for_pixel 277 237 0,0,0 20 "$WORK/erased.png" || fail "the title was not erased"
for grab in 1 2 3; do
    xdotool key F3
    grab_client "$WORK/erased-$grab.png"
done

xdotool key Escape
status=0
wait "$vod_pid" || status=$?
vod_pid=
((status == 27)) || fail "exit status $status, expected 27"
echo "vod exited with status $status"

for grab in 1 2 3; do
    [[ "$(pixel_of "$WORK/erased-$grab.png" 277 237)" == 0,0,0 ]] ||
        fail "grab $grab shows the title's oval again"
done
# The bricks and the paddle as the first play grab shows them, before the ball can reach a
# brick however slow the machine.
expect_play_screen "$WORK/play.png"

if ((FAILURES > 0)); then
    exit 1
fi
