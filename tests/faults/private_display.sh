# A private Xvfb for one test, sourced by the fault tests that run vod on a screen. The sourcing
# script sets WORK (its own temporary directory) first and calls stop_display on every way out.
# shellcheck shell=bash

# shellcheck source=../private_xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../private_xvfb.sh"

# wait_for_window SECONDS: waits until vod's window is mapped and has the keyboard; sets WINDOW.
wait_for_window() {
    local deadline=$((SECONDS + $1))
    while ((SECONDS < deadline)); do
        if WINDOW=$(xdotool search --onlyvisible --name '^vod$' 2>/dev/null | head -n1) &&
            [[ -n "$WINDOW" ]]; then
            # No window manager gives it the focus: put the pointer on it and ask for the focus.
            xdotool mousemove --window "$WINDOW" 100 100 windowfocus "$WINDOW" 2>/dev/null || true
            return 0
        fi
        sleep 0.05
    done
    echo "no vod window within $1 s" >&2
    return 1
}

# wait_for_colour RGB MINIMUM SECONDS: waits until at least MINIMUM pixels of vod's window have
# exactly that colour (RGB as 255,205,255). X_CLIENT is the test X client
# (tests/sdl/x_client.cpp), set by the sourcing script. On a loaded machine frames and keys come
# late, so tests wait for what the screen shows instead of sleeping for a guessed time. One
# client reads the window every 50 ms: a screenshot program started for each look took longer
# than the 4 s of the win screen there.
wait_for_colour() {
    local seen status=0
    seen=$("$X_CLIENT" colour "$WINDOW" "$1" "$2" "$3") || status=$?
    if ((status == 0)); then
        return 0
    fi
    if ((status == 3)); then
        echo "vod's window went away before $2 pixels of rgb($1) showed" >&2
    else
        echo "only $seen pixels of rgb($1) after $3 s" >&2
    fi
    return 1
}

# start_play: holds Enter until the first brick shows: the title loop polls Enter once a frame.
start_play() {
    xdotool keydown Return
    wait_for_colour 255,205,255 2000 30 || fail "play did not start on Enter"
    xdotool keyup Return
}

# wait_for_ball_low: until the ball, the only white below the score line, is well below the
# bricks. F1 is pressed then (press_win): a brick knocked out in F1's own frame takes the count
# past every brick, and the game then never wins (it wins only at exactly every brick).
wait_for_ball_low() {
    local deadline=$((SECONDS + 30)) white
    while ((SECONDS < deadline)); do
        if import -window "$WINDOW" "$WORK/ball.png" 2>/dev/null &&
            white=$(convert "$WORK/ball.png" -crop 800x420+0+30 +repage -fill black +opaque white \
                -format '%[fx:int(mean*w*h+0.5)]' info:) && ((white == 0)); then
            return 0
        fi
        sleep 0.05
    done
    echo "the ball never went below the bricks" >&2
}

press_win() {
    wait_for_ball_low
    xdotool key F1
}
