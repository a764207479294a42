# A private Xvfb for one test, sourced by the test scripts that show a program on a screen. The
# sourcing script sets WORK (its own temporary directory) first and calls stop_display on every
# way out.
# shellcheck shell=bash

# Starts an Xvfb on a free display number and points DISPLAY at it, its screen SCREEN_SIZE
# (1280x1024 unless the sourcing script sets it). -noreset: without it the
# server resets each time its last client leaves, and a poller (xwininfo, xdotool) that connects
# and leaves while the program under test is still connecting can have that connection refused.
start_display() {
    # A display started before in the same WORK left its number there.
    rm -f "$WORK/display.txt"
    Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE:-1280x1024}x24" -nolisten tcp -noreset 3>"$WORK/display.txt" \
        >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local waited=0
    # The number ends with a newline once Xvfb has written all of it.
    while [[ "$(tail -c1 "$WORK/display.txt" 2>/dev/null)" != "" ||
        ! -s "$WORK/display.txt" ]]; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null || ((waited >= 100)); then
            echo "Xvfb did not start:" >&2
            cat "$WORK/xvfb.log" >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    DISPLAY=":$(head -n1 "$WORK/display.txt")"
    export DISPLAY
}

stop_display() {
    if [[ -n "${XVFB_PID:-}" ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

# Starts openbox on the private display and waits until it manages windows: it runs its start-up
# command then (claiming the screen comes earlier; a window mapped in between is lost). Sets
# WM_PID; a window manager that does not start ends the test.
start_window_manager() {
    openbox --sm-disable --startup "touch $WORK/wm-ready" >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    local deadline=$((SECONDS + 20))
    until [[ -e "$WORK/wm-ready" ]]; do
        if ((SECONDS >= deadline)) || ! kill -0 "$WM_PID" 2>/dev/null; then
            echo "openbox did not start:" >&2
            cat "$WORK/openbox.log" >&2
            exit 1
        fi
        sleep 0.05
    done
}
