# A private Wayland compositor for one test or benchmark, sourced after private_xvfb.sh: Weston
# with its X11 backend, nested in the private Xvfb. Weston's headless backend has no seat, and
# SDL's Wayland driver cannot start without one; nested, Weston takes its keyboard and pointer
# from the X server, so xdotool's keys on Weston's window reach the Wayland client in focus.
# The sourcing script sets WORK and calls stop_wayland before stop_display on every way out.
# shellcheck shell=bash

# The X window that shows Weston's output. Its output is 800 x 600, without a panel or
# animations: a window of the field's size opens in its corner, on the whole output.
weston_window="Weston Compositor - screen0"

# start_wayland [--headless]: starts Weston on the X display in DISPLAY (or, --headless, with no
# display and no seat at all) and sets WAYLAND_DISPLAY and XDG_RUNTIME_DIR for the clients to be
# started.
start_wayland() {
    local backend=(--backend=x11-backend.so --use-pixman)
    if [[ "${1:-}" == --headless ]]; then
        backend=(--backend=headless-backend.so)
    fi
    local runtime="$WORK/xdg-runtime"
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    cat >"$WORK/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff000000
animation=none
close-animation=none
startup-animation=none
focus-animation=none
[input-method]
path=
EOF
    XDG_RUNTIME_DIR="$runtime" weston --config="$WORK/weston.ini" "${backend[@]}" \
        --socket=wayland-vod --width=800 --height=600 >"$WORK/weston.log" 2>&1 &
    WESTON_PID=$!
    local waited=0
    # The socket comes before the shell is ready: the output's window is what shows it is.
    until [[ -S "$runtime/wayland-vod" ]] &&
        { [[ "${1:-}" == --headless ]] || xwininfo -name "$weston_window" >/dev/null 2>&1; }; do
        if ! kill -0 "$WESTON_PID" 2>/dev/null || ((waited >= 200)); then
            echo "Weston did not start:" >&2
            cat "$WORK/weston.log" >&2
            return 1
        fi
        sleep 0.05
        waited=$((waited + 1))
    done
    export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-vod
}

stop_wayland() {
    if [[ -n "${WESTON_PID:-}" ]]; then
        kill "$WESTON_PID" 2>/dev/null || true
        wait "$WESTON_PID" 2>/dev/null || true
        WESTON_PID=
    fi
}
