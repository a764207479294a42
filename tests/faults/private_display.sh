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

# colour_pixels RGB: how many pixels of vod's window have exactly that colour, e.g. 255,205,255.
colour_pixels() {
    import -window "$WINDOW" "$WORK/window.png"
    convert "$WORK/window.png" -fill black +opaque "rgb($1)" -fill white -opaque "rgb($1)" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# wait_for_colour RGB MINIMUM SECONDS: waits until at least MINIMUM pixels of the window have
# that colour. On a loaded machine frames and keys come late, so tests wait for what the screen
# shows instead of sleeping for a guessed time.
wait_for_colour() {
    local deadline=$((SECONDS + $3)) seen
    while ((SECONDS < deadline)); do
        seen=$(colour_pixels "$1")
        if ((seen >= $2)); then
            return 0
        fi
        sleep 0.1
    done
    echo "only $seen pixels of rgb($1) after $3 s" >&2
    return 1
}

# start_play: holds Enter until the first brick shows: the title loop polls Enter once a frame.
start_play() {
    xdotool keydown Return
    wait_for_colour 255,205,255 2000 30 || fail "play did not start on Enter"
    xdotool keyup Return
}
