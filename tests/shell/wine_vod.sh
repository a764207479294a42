#!/usr/bin/env bash
# vod.exe under Wine on a private Xvfb, checked from outside through X: the window, the title's
# colours and Chinese glyphs, the faces its fonts take, play, both end screens during their
# pauses, and the exit status. The template prefix's locale (code page 1252 or 936) is the run's.
#
#   wine_vod.sh SCENARIO VOD_EXE TEMPLATE_PREFIX [WINDOW_PROBE_EXE]
#   SCENARIO: title | play | win | lose | close
# Exits 77 (skipped) when vod.exe or Wine is not there.
set -euo pipefail

scenario=$1
vod_exe=${2:-}
template=$3
window_probe=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "$vod_exe" || ! -f "$vod_exe" ]]; then
    echo "vod.exe not built (set VOD_WINDOWS_EXE to its path): skipped"
    exit 77
fi
if ! command -v wine >/dev/null; then
    echo "wine is not installed: skipped"
    exit 77
fi

# The run's directory sits next to the template so that the prefix's copy can link its files.
WORK=$(mktemp -d "$(dirname "$template")/wine-$scenario.XXXXXX")
# Set before anything can fail, so that the clean-up's wineserver calls reach this prefix only.
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
# Wine runs in the prefix's locale, everything else in C.
mapfile -t wine_locale < <("$here/wine_prefix.sh" locale "$template")
acp=1252
if [[ "${wine_locale[*]}" == *zh_CN* ]]; then
    acp=936
fi
FAILURES=0
vod_pid=
# shellcheck source=x_display.sh
source "$here/x_display.sh"

cleanup() {
    set +e
    if [[ -n "$vod_pid" ]]; then
        kill "$vod_pid" 2>/dev/null
    fi
    # The server writes the prefix's registry as it ends: let it finish before the prefix goes.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    stop_display
    if ((FAILURES == 0)); then
        rm -rf "$WORK"
    else
        rm -rf "$WORK/prefix"
        echo "pictures kept in $WORK" >&2
    fi
}
trap cleanup EXIT
# A timeout or an interrupt still cleans up: exit runs the EXIT trap.
trap 'exit 130' INT TERM

"$here/wine_prefix.sh" clone "$template" "$WINEPREFIX"
start_display

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# Starts vod.exe and waits for its title screen: the grey oval is drawn in every title frame.
start_vod() {
    env "${wine_locale[@]}" wine "$vod_exe" >"$WORK/wine.log" 2>&1 &
    vod_pid=$!
    if wait_for_window vod 45 && wait_for_pixel 260 237 150,150,150 20 "$WORK/title.png"; then
        return 0
    fi
    cat "$WORK/wine.log" >&2
    fail "the title screen did not show"
    exit 1
}

# finish_vod STATUS: waits for vod.exe to end and checks its exit status.
finish_vod() {
    local status=0
    wait "$vod_pid" || status=$?
    vod_pid=
    if ((status != $1)); then
        fail "exit status $status, expected $1"
    fi
    echo "vod.exe exited with status $status"
}

# Holds Enter until the first brick shows in its ramp colour: play has started.
start_play() {
    xdotool keydown Return
    wait_for_pixel 100 60 255,205,255 30 "$WORK/play.png" || fail "play did not start on Enter"
    xdotool keyup Return
}

now() { date +%s.%N; }
# since T: seconds from T (a now) to now.
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# What a whole title frame shows, one check each (expect_over_grabs).
red_glyph() { expect_glyph "$1" 195 95 150 110 'r>0.6&&g<0.35&&b<0.35' "red glyph"; }
green_glyph() { expect_glyph "$1" 345 95 150 110 'g>0.6&&r<0.35&&b<0.35' "green glyph"; }
blue_glyph() { expect_glyph "$1" 495 95 150 110 'b>0.6&&r<0.35&&g<0.35' "blue glyph"; }
oval() { expect_pixel "$1" 500 237 150,150,150 "oval"; }
name_on_oval() { expect_at_least "$1" 350 230 80 16 'r>0.8&&g>0.8&&b>0.8' 20 "name in white"; }
first_rule_line() { expect_at_least "$1" 150 300 500 16 'r>0.8&&g>0.8&&b>0.8' 50 "first rule"; }
# The cheat list, 0x1E1E1E on black: barely visible, but there.
cheat_list() {
    expect_at_least "$1" 1 1 300 16 'r>0.06&&r<0.14&&abs(r-g)<0.02&&abs(r-b)<0.02' 20 \
        "cheat list in hint grey"
}

# What a play frame shows. Bricks may be gone when a grab comes late, and the ramp then
# re-flows, so a standing brick is checked for any of the ramp's colours.
paddle() { expect_pixel "$1" 390 565 150,150,255 "paddle"; }
bricks() {
    if ! is_ramp "$1" 220 60 || ! is_ramp "$1" 680 255; then
        fail "bricks at (220, 60) and (680, 255) are not in ramp colours"
    fi
}
score_line() { expect_at_least "$1" 10 10 780 16 'r>0.8&&g>0.8&&b>0.8' 100 "score line"; }

case "$scenario" in
title)
    start_vod
    # Without a window manager the X window is the client area, with Wine's frame and caption
    # outside it: the field's 800 x 600 at 1x (the screen's scale), the window's outer corner at
    # (300, 200) where the game asked, which the screen has room for.
    [[ "$WINDOW_X,$WINDOW_Y ${WINDOW_W}x$WINDOW_H" == "304,223 800x600" ]] ||
        fail "client area ${WINDOW_W}x$WINDOW_H at ($WINDOW_X, $WINDOW_Y)"
    if [[ -n "$window_probe" && -f "$window_probe" ]]; then
        seen=$(env "${wine_locale[@]}" wine "$window_probe" WINDCLASS1 vod 2>/dev/null |
            tr -d '\r') || true
        # In code page 1252 GBK bytes read as ANSI would come out as Latin letters, so the glyph
        # checks below show that the texts reach the screen as Chinese all the same.
        want="class WINDCLASS1 caption vod style 0x2B rect 300 200 1108 827 visible 1 acp $acp"
        [[ "$seen" == "$want" ]] || fail "window system reports: $seen"
        # Neither face is installed; the prefix has a Kai face and a sans. Both faces must take
        # the Kai face by name, where the character set alone (code page 936) got the sans.
        if [[ -f "$WINEPREFIX/drive_c/windows/Fonts/ukai.ttc" ]]; then
            faces=$(env "${wine_locale[@]}" wine "$window_probe" --faces 2>/dev/null |
                tr -d '\r') || true
            want=$(printf '%s\n' "acp $acp" "楷书 -> AR PL UKai CN" "隶书 -> AR PL UKai CN")
            [[ "$faces" == "$want" ]] || fail "the game's faces became: $faces"
        else
            echo "no AR PL UKai in the prefix: the faces' stand-ins are not checked"
        fi
    else
        echo "window_probe.exe not built (no mingw-w64 g++): class checked by caption only"
    fi
    expect_over_grabs "$WORK/title.png" 10 red_glyph green_glyph blue_glyph oval name_on_oval \
        first_rule_line cheat_list
    # The prompt blinks with the one-second clock; look until it shows. On a loaded machine a
    # grab can take longer than the prompt shows, so the wait is generous.
    prompt=0
    deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)); do
        grab_client "$WORK/prompt.png"
        if (($(count_where "$WORK/prompt.png" 350 488 100 20 \
            'g>0.9&&r>0.3&&r<0.5&&b>0.3&&b<0.5') >= 10)); then
            prompt=1
            break
        fi
        sleep 0.2
    done
    ((prompt)) || fail "the start prompt in 0x64FF64 never showed"
    xdotool key Escape
    finish_vod 27
    ;;
play)
    start_vod
    start_play
    # The first play frames draw over the title; the paint the play loop dispatches then erases
    # it (the oval shows between two bricks until then).
    wait_for_pixel 277 237 0,0,0 20 "$WORK/play.png" || fail "the title was not erased"
    expect_over_grabs "$WORK/play.png" 10 paddle bricks score_line
    xdotool key Escape
    finish_vod 27
    ;;
win | lose)
    start_vod
    start_play
    if [[ "$scenario" == win ]]; then
        key=F1 status=112 pause=4
        caption=(225 200 400 90 'r>0.9&&g<0.25&&b<0.25')
        line=(200 350 400 35 'r>0.8&&g>0.8&&b>0.8' 100)
    else
        key=F2 status=113 pause=3
        # Pure green: the bricks of the last row, under the caption, have green 205.
        caption=(210 250 400 90 'g>0.9&&r<0.25&&b<0.25')
        line=(1 1 300 16 'r>0.8&&g>0.8&&b>0.8' 20)
    fi
    # A second of play first, as a player would: the timer is then running in the queue too.
    sleep 1
    pressed=$(now)
    xdotool key "$key"
    # Grab as fast as the machine allows until vod.exe has ended, and judge the pictures after:
    # on a loaded machine the key is taken late (one message a frame), and judging each grab
    # while the pause runs would leave too few of them. starts[i] and ends[i] are the seconds,
    # counted from the key, between which grab i was taken.
    starts=() ends=()
    deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)) && kill -0 "$vod_pid" 2>/dev/null; do
        starts+=("$(since "$pressed")")
        grab_client "$WORK/end-${#ends[@]}.png"
        ends+=("$(since "$pressed")")
    done
    # The first grab with the whole screen: the caption, the second line (Wine may hand over
    # the screen between them) and the bricks gone.
    first=-1
    for ((i = 0; i < ${#ends[@]}; ++i)); do
        shot=$WORK/end-$i.png
        if (($(count_where "$shot" "${caption[@]}") >= 500)) &&
            (($(count_where "$shot" "${line[@]:0:5}") >= line[5])) &&
            [[ $(pixel_of "$shot" 100 60) == 0,0,0 ]]; then
            first=$i
            break
        fi
    done
    if ((first < 0)); then
        fail "the $scenario screen never reached the X screen in ${#ends[@]} grabs"
    else
        # Still there late into the pause: the screen was drawn after the grab before the first
        # that shows it began, so every grab that ended before that moment plus the pause, less
        # a margin, still shows the caption; at least one of them ends late in the pause.
        drawn_after=0
        ((first == 0)) || drawn_after=${starts[first - 1]}
        late=0
        for ((i = first + 1; i < ${#ends[@]}; ++i)); do
            if awk -v e="${ends[i]}" -v d="$drawn_after" -v p="$pause" 'BEGIN { exit !(e <= d + p - 0.2) }'; then
                expect_at_least "$WORK/end-$i.png" "${caption[@]}" 500 \
                    "the caption ${ends[i]} s after $key"
                if awk -v e="${ends[i]}" -v d="$drawn_after" -v p="$pause" 'BEGIN { exit !(e >= d + p - 1.2) }'; then
                    late=1
                fi
            fi
        done
        ((late)) || echo "no grab fell late in the pause; the late check is left out"
    fi
    finish_vod "$status"
    took=$(since "$pressed")
    echo "$key to exit: $took s"
    awk -v t="$took" -v p="$pause" 'BEGIN { exit !(t >= p) }' ||
        fail "ended $took s after $key, before the ${pause} s pause was over"
    ;;
close)
    start_vod
    # Alt+F4 closes through DefWindowProc; the quit message then ends the title loop.
    xdotool key alt+F4
    finish_vod 0
    ;;
*)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac

if ((FAILURES > 0)); then
    exit 1
fi
