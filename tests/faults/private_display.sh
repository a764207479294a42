# A private Xvfb for one test, sourced by the fault tests that run vod on a screen. The sourcing
# script sets WORK (its own temporary directory) first and calls stop_display on every way out.
# shellcheck shell=bash

# Starts an Xvfb on a free display number and points DISPLAY at it.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display.txt" \
        >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local tries=0
    while [[ ! -s "$WORK/display.txt" ]]; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null || ((tries >= 100)); then
            echo "Xvfb did not start:" >&2
            cat "$WORK/xvfb.log" >&2
            return 1
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
    local number
    number=$(head -n1 "$WORK/display.txt")
    export DISPLAY=":$number"
}

stop_display() {
    if [[ -n "${XVFB_PID:-}" ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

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

# hold_key KEY SECONDS: the title loop polls Enter once a frame, so a press must outlast one.
hold_key() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
