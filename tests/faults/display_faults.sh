#!/usr/bin/env bash
# The Linux game, vod, under faults: no display at all, no audio device, no usable font, the
# window closed during an end screen's pause, a burst of resizes during play. Each case but the
# first runs on a private Xvfb, with keys from xdotool.
#
#   display_faults.sh CASE VOD X_CLIENT
#   CASE: no-display | no-audio | no-font | end-screen-close | resize-burst
set -euo pipefail

case_name=$1
vod=$2
X_CLIENT=${3:-}
WORK=$(mktemp -d)
source "$(dirname "$0")/private_display.sh"
VOD_PID=
cleanup() {
    if [[ -n "$VOD_PID" ]]; then
        kill "$VOD_PID" 2>/dev/null || true
        wait "$VOD_PID" 2>/dev/null || true
    fi
    stop_display
    rm -rf "$WORK"
}
trap cleanup EXIT
FAILURES=0
fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

readonly VK_F1=112

# start_vod [ENV...]: starts vod on the private display and waits for its window.
start_vod() {
    env "$@" "$vod" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" &
    VOD_PID=$!
    wait_for_window 20
}

# finish_vod SECONDS: waits at most that long for vod to end; sets STATUS.
finish_vod() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$VOD_PID" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.05
    done
    if kill -0 "$VOD_PID" 2>/dev/null; then
        fail "vod still runs after $1 s"
    fi
    STATUS=0
    wait "$VOD_PID" || STATUS=$?
    VOD_PID=
}

expect_status() {
    if [[ "$STATUS" != "$1" ]]; then
        fail "$case_name: exit status $STATUS, expected $1"
        cat "$WORK/stderr.txt" >&2
    fi
}

# Enter from the title into play, then F1: the win screen's 4 s pause, then the end. F1's
# key-down is the last message taken, so its code is the exit status.
play_then_win() {
    start_play
    xdotool key F1
}

# wait_for_win_screen: "YOU WIN!" in red.
wait_for_win_screen() {
    wait_for_colour 255,0,0 500 30 || fail "the win screen did not show"
}

case "$case_name" in
no-display)
    STATUS=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$vod" >"$WORK/stdout.txt" \
        2>"$WORK/stderr.txt" || STATUS=$?
    if ((STATUS == 0)); then
        fail "vod exited 0 without a display"
    fi
    lines=$(wc -l <"$WORK/stderr.txt")
    if ((lines != 1)) || ! grep -qi 'display' "$WORK/stderr.txt"; then
        fail "expected one line about the display on stderr, got $lines:"
        cat "$WORK/stderr.txt" >&2
    fi
    ;;
no-audio)
    # The game must play on, silently, and end as it always does.
    start_display
    start_vod SDL_AUDIODRIVER=no-such-audio-driver
    play_then_win
    wait_for_win_screen
    finish_vod 30
    expect_status "$VK_F1"
    ;;
no-font)
    # A fontconfig that knows no font: the title, play and the win screen draw only cells, and
    # stderr names each of the two faces once.
    printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$WORK/no-fonts.conf"
    start_display
    start_vod FONTCONFIG_FILE="$WORK/no-fonts.conf" FONTCONFIG_PATH="$WORK"
    play_then_win
    finish_vod 15
    expect_status "$VK_F1"
    said=$(grep -c 'no usable font' "$WORK/stderr.txt" || true)
    if ((said != 2)) || ! grep -q '^vod: no usable font for the face "楷书"' "$WORK/stderr.txt" ||
        ! grep -q '^vod: no usable font for the face "隶书"' "$WORK/stderr.txt"; then
        fail "expected one line for each face on stderr, got:"
        cat "$WORK/stderr.txt" >&2
    fi
    ;;
end-screen-close)
    # Alt+F4 (the close without a window manager) and more keys while the win screen sleeps:
    # nobody takes them, the pause runs out and the run ends with F1's status.
    start_display
    start_vod
    start_play
    # The screen is drawn after the key, and its 4 s pause runs from there: a run that ends
    # sooner after the key was cut short by the close.
    pressed=$(date +%s.%N)
    xdotool key F1
    wait_for_win_screen
    xdotool key alt+F4
    xdotool key Escape Left F2
    finish_vod 30
    expect_status "$VK_F1"
    took=$(awk -v a="$pressed" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    if awk -v t="$took" 'BEGIN { exit !(t < 4) }'; then
        fail "the run ended $took s after F1, before the win screen's 4 s pause was over"
    fi
    ;;
resize-burst)
    start_display
    start_vod
    start_play
    for size in 400x300 1000x700 640x480 1200x1000 300x200 1024x768 500x900 800x600; do
        xdotool windowsize "$WINDOW" "${size%x*}" "${size#*x}"
    done
    # Each size change erased the field; the frames since draw the bricks again. The window is
    # back at 800 x 600, where the field is shown pixel for pixel.
    wait_for_colour 255,205,255 2000 30 || fail "the top-left brick did not come back after the burst"
    xdotool key F1
    wait_for_win_screen
    finish_vod 30
    expect_status "$VK_F1"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

exit $((FAILURES > 0))
