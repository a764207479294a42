#!/usr/bin/env bash
# vod.exe's Windows host under Wine on a private Xvfb, checked from outside through X as a player
# meets it: a resize drawn at the new size, fullscreen and back, standing still (P, Pause,
# minimised), the first window on a small screen and at a display scale, the manifest and the
# version, the command line's answers, and a game's recording replayed on vod-headless.
#
#   wine_host.sh SCENARIO VOD_EXE TEMPLATE_PREFIX WINDOW_PROBE_EXE [VOD_HEADLESS]
#   SCENARIO: resize | fullscreen | pause | minimise | first_window | first_window_dpi144 |
#             resources | command_line | record
# Exits 77 (skipped) when vod.exe, Wine or openbox is not there.
set -euo pipefail

scenario=$1
vod_exe=${2:-}
template=$3
window_probe=${4:-}
headless=${5:-}
shell_tests=$(cd "$(dirname "$0")/../shell" && pwd)

if [[ -z "$vod_exe" || ! -f "$vod_exe" ]]; then
    echo "vod.exe not built (set VOD_WINDOWS_EXE to its path): skipped"
    exit 77
fi
for tool in wine openbox xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done

WORK=$(mktemp -d "$(dirname "$template")/host-$scenario.XXXXXX")
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
FAILURES=0
vod_pid=
WM_PID=
# shellcheck source=../shell/x_display.sh
source "$shell_tests/x_display.sh"

cleanup() {
    set +e
    if [[ -n "$vod_pid" ]]; then
        kill "$vod_pid" 2>/dev/null
    fi
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    if [[ -n "$WM_PID" ]]; then
        kill "$WM_PID" 2>/dev/null
    fi
    stop_display
    if ((FAILURES == 0)); then
        rm -rf "$WORK"
    else
        rm -rf "$WORK/prefix"
        echo "pictures kept in $WORK" >&2
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

"$shell_tests/wine_prefix.sh" clone "$template" "$WINEPREFIX"
cp "$vod_exe" "$WORK/vod.exe"

# start_vod [ARGS...]: vod.exe, its window (WINDOW_ID and the client's place) and its title.
start_vod() {
    wine "$WORK/vod.exe" "$@" >"$WORK/wine.log" 2>&1 &
    vod_pid=$!
    if ! wait_for_window vod 45; then
        cat "$WORK/wine.log" >&2
        fail "no window"
        exit 1
    fi
    WINDOW_ID=$(xdotool search --name '^vod$' | head -n1)
    # With no window manager the focus follows the pointer, which is over the window.
    if [[ -n "$WM_PID" ]]; then
        wait_for_focus
    fi
}

# wait_for_focus: until X's input focus is on vod.exe's window, so that a key sent next reaches
# it: on a busy machine the window manager gives the focus to a new window, or back to one whose
# style changed, a while later, and a key pressed meanwhile goes elsewhere (an Alt+Enter's Alt
# lost that way would leave its Enter to the game).
wait_for_focus() {
    local deadline=$((SECONDS + 20)) next_ask=0
    while ((SECONDS < deadline)); do
        [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$WINDOW_ID" ]] && return 0
        if ((SECONDS >= next_ask)); then
            xdotool windowactivate "$WINDOW_ID" 2>/dev/null || true
            next_ask=$((SECONDS + 2))
        fi
        sleep 0.05
    done
    fail "vod.exe's window did not get the focus (it is on $(xdotool getwindowfocus 2>&1))"
    return 1
}

# refresh_window: the client area's place and size now, found by the window's id (Wine can have
# a second window of the same name, an icon's, after a minimise).
refresh_window() {
    local info
    info=$(xwininfo -id "$WINDOW_ID" 2>/dev/null) || return 1
    grep -q 'Map State: IsViewable' <<<"$info" || return 1
    WINDOW_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    WINDOW_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    WINDOW_W=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    WINDOW_H=$(awk '/^ *Height:/ {print $2}' <<<"$info")
}

# client_is W H: waits until the window's client area is shown at that size, inside the screen
# (a window coming back from a minimise is first somewhere off it).
client_is() {
    local deadline=$((SECONDS + 15)) screen_w screen_h
    read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
        END { print w, h }')
    while ((SECONDS < deadline)); do
        refresh_window || true
        if [[ "${WINDOW_W}x$WINDOW_H" == "${1}x$2" ]] && ((WINDOW_X >= 0 && WINDOW_Y >= 0)) &&
            ((WINDOW_X + WINDOW_W <= screen_w && WINDOW_Y + WINDOW_H <= screen_h)); then
            return 0
        fi
        sleep 0.1
    done
    fail "the client area is ${WINDOW_W}x$WINDOW_H at ($WINDOW_X, $WINDOW_Y), expected ${1}x$2"
    return 1
}

# finish_vod STATUS: waits for vod.exe to end and checks its exit status.
finish_vod() {
    local status=0
    wait "$vod_pid" || status=$?
    vod_pid=
    ((status == $1)) || fail "exit status $status, expected $1"
    echo "vod.exe exited with status $status"
}

# start_play X Y: holds Enter until the first brick shows at (X, Y), then gives the score room
# for misses: a paddle nobody moves loses the game in seconds otherwise.
start_play() {
    xdotool keydown Return
    wait_for_pixel "$1" "$2" 255,205,255 30 "$WORK/play.png" || fail "play did not start on Enter"
    xdotool keyup Return
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        xdotool key F3
    done
}

# probe ARGS...: the window probe's answer, without Windows' line ends.
probe() { wine "$window_probe" "$@" 2>/dev/null | tr -d '\r' || true; }

# window_rect: "L T R B" of the game's window, frame included, as the window system has it.
window_rect() { probe WINDCLASS1 vod | sed -n 's/.* rect \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\) .*/\1/p'; }

case "$scenario" in
resize)
    # A window made 1.5 times the field draws the field at 1200 x 900 itself: the oval at its
    # scaled place and the floor line one pixel thick, where a stretched 800 x 600 picture
    # would have both where they were, or a line two pixels and blurred.
    SCREEN_SIZE=1600x1200
    start_display
    start_window_manager
    start_vod
    xdotool windowsize --sync "$WINDOW_ID" 1200 900
    client_is 1200 900
    wait_for_pixel 750 355 150,150,150 20 "$WORK/title.png" || fail "the oval is not at 1.5x"
    expect_pixel "$WORK/title.png" 825 355 0,0,0 "beyond the oval's scaled end"
    start_play 150 90
    # One row of white across the field (less the paddle), and no red row left by the dotted
    # pen of the miss message: it is one pixel wide and dotted at any scale.
    floor_line() {
        expect_at_least "$1" 0 836 1200 12 'r>0.95&&g>0.95&&b>0.95' 1000 "the floor line"
        local white red
        white=$(count_where "$1" 0 836 1200 12 'r>0.95&&g>0.95&&b>0.95')
        red=$(count_where "$1" 0 836 1200 12 'r>0.9&&g<0.1&&b<0.1')
        ((white <= 1200)) || fail "the floor line is $white pixels: more than one row"
        ((red <= 700)) || fail "$red red pixels on the floor line: a wide or solid red row"
    }
    bricks_scaled() { is_ramp "$1" 1000 375 || fail "no brick at (1000, 375)"; }
    expect_over_grabs "$WORK/play.png" 5 floor_line bricks_scaled
    xdotool key Escape
    finish_vod 27
    ;;
fullscreen)
    start_display
    start_window_manager
    start_vod
    read -r before < <(window_rect)
    for key in F11 alt+Return; do
        wait_for_focus
        xdotool key "$key"
        client_is 1280 1024 && [[ "$WINDOW_X,$WINDOW_Y" == "0,0" ]] ||
            fail "$key: fullscreen client at ($WINDOW_X, $WINDOW_Y)"
        # The field at 1.6x (1280 x 960) between bars above and below: the oval's left part.
        wait_for_pixel 416 411 150,150,150 20 "$WORK/fullscreen.png" ||
            fail "$key: the oval is not at the field's fullscreen place"
        expect_pixel "$WORK/fullscreen.png" 640 10 0,0,0 "the bar above the field"
        wait_for_focus
        xdotool key "$key"
        client_is 800 600
        [[ "$(window_rect)" == "$before" ]] || fail "$key: back at $(window_rect), not $before"
    done
    # Alt let go before Enter, and both key-downs still in vod.exe's queue when Alt's key-up came:
    # Alt+Enter all the same, not Enter.
    wait_for_focus
    xdotool keydown alt keydown Return keyup alt
    sleep 0.5
    xdotool keyup Return
    client_is 1280 1024 || fail "Alt let go first: not fullscreen"
    wait_for_focus
    xdotool key F11
    client_is 800 600
    # Alt+Enter's Enter is not Enter: the title is still there, and Escape ends it with 27.
    wait_for_pixel 260 237 150,150,150 10 "$WORK/title.png" || fail "Alt+Enter left the title"
    xdotool key Escape
    finish_vod 27
    ;;
pause)
    start_display
    start_window_manager
    start_vod
    start_play 100 60
    # sign_rim FILE: pixels of the sign's light rim around the field's middle.
    sign_rim() { count_where "$1" 250 300 300 150 'abs(r-0.878)<0.02&&abs(g-0.878)<0.02&&abs(b-0.878)<0.02'; }
    for key in p Pause; do
        xdotool key "$key"
        deadline=$((SECONDS + 15))
        while grab_client "$WORK/paused-1.png" && (($(sign_rim "$WORK/paused-1.png") < 100)); do
            ((SECONDS < deadline)) || { fail "$key: no pause sign"; break; }
            sleep 0.1
        done
        # Standing still: the field, its score line and its clock do not move.
        sleep 1.5
        grab_client "$WORK/paused-2.png"
        changed=$(compare -metric AE "$WORK/paused-1.png" "$WORK/paused-2.png" null: 2>&1 || true)
        [[ "$changed" == 0 ]] || fail "$key: $changed pixels changed while paused"
        xdotool key "$key"
        deadline=$((SECONDS + 15))
        while grab_client "$WORK/going.png" && (($(sign_rim "$WORK/going.png") >= 100)); do
            ((SECONDS < deadline)) || { fail "$key: the sign stayed"; break; }
            sleep 0.1
        done
        sleep 0.5
        grab_client "$WORK/going-2.png"
        changed=$(compare -metric AE "$WORK/going.png" "$WORK/going-2.png" null: 2>&1 || true)
        [[ "$changed" != 0 ]] || fail "$key: the game did not go on"
    done
    # Escape still ends the game while it stands still, with its status.
    xdotool key p
    sleep 1
    xdotool key Escape
    finish_vod 27
    ;;
minimise)
    start_display
    start_window_manager
    start_vod
    start_play 100 60
    # Minimised for twelve seconds a second into play: the game's clock (the score line's
    # "Game time", one timer tick a second) has no tick while the game stands still, so it
    # still shows one digit when the window is back, where twelve more seconds would be two.
    sleep 1
    xdotool windowminimize --sync "$WINDOW_ID"
    sleep 12
    xdotool windowactivate --sync "$WINDOW_ID" 2>/dev/null || xdotool windowmap "$WINDOW_ID"
    client_is 800 600
    # The window manager may still be placing the window it gave back: grabbed again, at its
    # place now, until the first brick is where the field has it.
    wait_for_pixel 100 60 255,205,255 10 "$WORK/back.png" refresh_window ||
        fail "the window came back elsewhere than it says"
    tens=$(count_where "$WORK/back.png" 486 10 11 16 'r>0.5')
    units=$(count_where "$WORK/back.png" 497 10 12 16 'r>0.5')
    ((tens == 0 && units > 5)) ||
        fail "the game's clock moved on while minimised ($tens pixels in its tens, $units units)"
    xdotool key Escape
    finish_vod 27
    ;;
first_window | first_window_dpi144)
    # A laptop's 1366 x 768: the window with its frame inside the screen, the client at the
    # field's 800 x 600 at 96 DPI; at 144 DPI (150 %) the display's scale, lowered to fit.
    SCREEN_SIZE=1366x768
    if [[ "$scenario" == first_window_dpi144 ]]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f \
            >/dev/null 2>&1
        wineserver -w
    fi
    start_display
    start_vod
    read -r left top right bottom < <(window_rect)
    echo "window $left $top $right $bottom, client ${WINDOW_W}x$WINDOW_H"
    ((left >= 0 && top >= 0 && right <= 1366 && bottom <= 768)) ||
        fail "the window ($left, $top)-($right, $bottom) reaches outside the screen"
    if [[ "$scenario" == first_window ]]; then
        [[ "${WINDOW_W}x$WINDOW_H" == 800x600 ]] || fail "client ${WINDOW_W}x$WINDOW_H at 96 DPI"
    else
        # 1.5 times does not fit 768 with the frame: as large as fits, in the field's aspect.
        ((WINDOW_W > 900 && WINDOW_H > 680 && bottom == 768)) ||
            fail "client ${WINDOW_W}x$WINDOW_H at 144 DPI, not the largest that fits"
        ((WINDOW_W * 3 == WINDOW_H * 4 || WINDOW_W * 3 - WINDOW_H * 4 < 4)) ||
            fail "client ${WINDOW_W}x$WINDOW_H is not in the field's aspect"
    fi
    xdotool key Escape
    finish_vod 27
    ;;
resources)
    # What Windows reads from the exe: per-monitor DPI awareness, and the version information.
    manifest=$(probe --manifest "$WORK/vod.exe")
    grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest" ||
        fail "the manifest does not declare PerMonitorV2: $manifest"
    grep -q '<dpiAware[^>]*>true/pm<' <<<"$manifest" || fail "no true/pm fallback in the manifest"
    version=$(probe --version-info "$WORK/vod.exe")
    echo "$version"
    grep -qx 'FileVersion 1\.[0-9]*\.[0-9]*' <<<"$version" || fail "no FileVersion: $version"
    grep -qx 'ProductName vod' <<<"$version" || fail "no ProductName: $version"
    ;;
record)
    # A game played in vod.exe is kept in the user's local application data, and written where
    # --record asks; vod-headless replays it frame for frame to the same end: the same start
    # column from the same start tick, the same messages, keys and sync checks.
    start_display
    start_window_manager
    cd "$WORK"
    start_vod --record game.vodrec
    start_play 100 60
    sleep 2
    # F2 loses whatever the ball does; F1's win can be undone by a brick knocked out in the same
    # frame.
    xdotool key F2
    finish_vod 113
    [[ -s game.vodrec ]] || fail "no recording where --record asked"
    kept=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/vod/game-*.vodrec' | wc -l)
    ((kept == 1)) || fail "$kept recordings kept in LOCALAPPDATA, expected 1"
    if [[ -n "$headless" ]]; then
        status=0
        "$headless" --replay game.vodrec --out replayed 2>replay.err || status=$?
        ((status == 113)) || fail "the replay ended with $status, expected 113: $(cat replay.err)"
        [[ ! -s replay.err ]] || fail "the replay said: $(cat replay.err)"
        grep -c ' sync ' game.vodrec | xargs echo "sync checks:"
    fi
    ;;
command_line)
    # No window for these: the answers go to the streams, through pipes and files here, and
    # through a terminal (script(1) gives one) as from a console.
    check() {
        local want_status=$1 stream=$2 pattern=$3
        shift 3
        local status=0
        wine "$WORK/vod.exe" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
        tr -d '\r' <"$WORK/$stream.txt" >"$WORK/answer.txt"
        ((status == want_status)) || fail "vod.exe $*: status $status, expected $want_status"
        grep -Eq "$pattern" "$WORK/answer.txt" ||
            fail "vod.exe $*: std$stream has no '$pattern': $(cat "$WORK/answer.txt")"
    }
    check 0 out '^usage: vod \[--fullscreen\]' --help
    check 0 out 'P or Pause pauses' -h
    check 0 out '^vod [0-9]+\.[0-9]+\.[0-9]+$' -V
    check 2 err "^vod: unknown option '--bogus'" --bogus
    check 2 err '^usage: vod' --scale 99
    check 2 err "unexpected argument 'extra'" --mute extra
    [[ ! -s "$WORK/out.txt" ]] || fail "an error wrote to standard output too"
    # Through a pipe, as a script reads it.
    piped=$(wine "$WORK/vod.exe" --version 2>/dev/null | tr -d '\r' | cat)
    [[ "$piped" =~ ^vod\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "-V through a pipe: '$piped'"
    # A full disk: the help that cannot be written ends with status 1.
    if [[ -e /dev/full ]]; then
        status=0
        wine "$WORK/vod.exe" --help >/dev/full 2>"$WORK/err.txt" || status=$?
        ((status == 1)) || fail "--help to a full disk: status $status, expected 1"
    fi
    if command -v script >/dev/null; then
        status=0
        script -qec "wine '$WORK/vod.exe' --version" /dev/null >"$WORK/tty.txt" 2>&1 || status=$?
        # Wine's console in a terminal moves the cursor between the characters it writes.
        sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$WORK/tty.txt" | tr -d '\r' >"$WORK/tty-text.txt"
        ((status == 0)) && grep -q 'vod *[0-9]\.[0-9]\.[0-9]' "$WORK/tty-text.txt" ||
            fail "-V in a terminal: status $status, $(cat "$WORK/tty-text.txt")"
    fi
    ;;
*)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac

if ((FAILURES > 0)); then
    exit 1
fi
