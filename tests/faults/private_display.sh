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

# hold_key KEY SECONDS: the title loop polls Enter once a frame, so a press must outlast one.
hold_key() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
