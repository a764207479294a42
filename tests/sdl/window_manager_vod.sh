#!/usr/bin/env bash
# vod under a window manager (openbox) on a private Xvfb, handled as a player handles it:
# minimised or paused it stands still and goes on from the same millisecond, M mutes and unmutes,
# Alt+Enter switches fullscreen without starting play, the window carries the game's icon set,
# and the first window fits the screen with the frame the window manager gives it, at a scale
# that suits the screen. Minimising needs the window manager; so do the task bar's icons and the
# frame.
#
#   window_manager_vod.sh CASE VOD X_CLIENT
#   CASE: minimise | pause | mute | alt-enter | icons | laptop-screen | 4k-screen
set -euo pipefail

case_name=$1
vod=$2
X_CLIENT=$3
if ! command -v openbox >/dev/null; then
    echo "openbox is not installed (scripts/install-deps): skipped"
    exit 77
fi
WORK=$(mktemp -d)
# shellcheck source=../faults/private_display.sh
source "$(dirname "$0")/../faults/private_display.sh"
VOD_PID=
WM_PID=
FAILURES=0
cleanup() {
    set +e
    if [[ -n "$VOD_PID" ]]; then
        kill "$VOD_PID" 2>/dev/null
        wait "$VOD_PID" 2>/dev/null
    fi
    if [[ -n "$WM_PID" ]]; then
        kill "$WM_PID" 2>/dev/null
        wait "$WM_PID" 2>/dev/null
    fi
    stop_display
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $case_name: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# start_vod: vod with its frame log, and SDL's disk driver writing what the device plays to
# heard.raw in real time; waits for its window (WINDOW).
start_vod() {
    VOD_FRAME_LOG="$WORK/frames.log" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/heard.raw" \
        "$vod" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" &
    VOD_PID=$!
    wait_for_window 20 || exit 1
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# finish_vod SECONDS: waits at most that long for vod to end; sets STATUS.
finish_vod() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$VOD_PID" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.05
    done
    kill -0 "$VOD_PID" 2>/dev/null && fail "vod still runs after $1 s"
    STATUS=0
    wait "$VOD_PID" || STATUS=$?
    VOD_PID=
}

# lines WHAT: how many frame log lines say WHAT ("paused", "finished"...).
lines() {
    awk -v what="$1" '$2 == what { n++ } END { print n + 0 }' "$WORK/frames.log" 2>/dev/null
}

# wait_for_lines WHAT COUNT SECONDS: until the frame log has COUNT lines of WHAT.
wait_for_lines() {
    local deadline=$((SECONDS + $3))
    until (($(lines "$1") >= $2)); do
        if ((SECONDS >= deadline)); then
            echo "only $(lines "$1") '$1' lines in the frame log after $3 s" >&2
            return 1
        fi
        sleep 0.05
    done
}

# expect_stood_still N SECONDS: the Nth pause in the frame log lasted at least SECONDS on the
# monotonic clock, no frame finished in it, and the game's tick count did not move across it.
expect_stood_still() {
    awk -v n="$1" -v least="$2" '
        $2 == "paused" && ++paused == n { from = $1; tick = $3; inside = 1; next }
        inside && $2 == "finished" { frames++ }
        inside && $2 == "resumed" {
            seconds = ($1 - from) / 1e6
            if (seconds < least) { print "it stood still only " seconds " s"; bad = 1 }
            if (frames > 0) { print frames " frames finished while it stood still"; bad = 1 }
            if ($3 - tick > 2) { print "the tick count moved " ($3 - tick) " ms while it stood still"; bad = 1 }
            done = 1
            exit
        }
        END {
            if (!done) { print "no pause " n " that ended"; bad = 1 }
            exit bad
        }' "$WORK/frames.log" >"$WORK/still.txt" || fail "$(cat "$WORK/still.txt")"
}

# expect_goes_on: frames finish after the last resume: the game goes on.
expect_goes_on() {
    local before
    before=$(lines finished)
    wait_for_lines finished $((before + 10)) 10 || fail "the game did not go on"
}

# heard_runs: what the audio device played, as "silence N" and "sound N" lines, N in samples
# (22,050 a second). The device plays silence while nothing sounds and while it is held; silences
# shorter than 0.1 s (the music's own rests) count as sound.
heard_runs() {
    od -An -v -t d2 -w2 "$WORK/heard.raw" | awk '
        { silent = ($1 == 0) }
        NR == 1 || silent != last { runs++; size[runs] = 0; kind[runs] = silent }
        { size[runs]++; last = silent }
        END {
            n = 0
            for (i = 1; i <= runs; i++) {
                k = kind[i] && size[i] >= 2205
                if (n > 0 && merged[n] == k) { total[n] += size[i]; continue }
                merged[++n] = k; total[n] = size[i]
            }
            for (i = 1; i <= n; i++) printf "%s %d\n", (merged[i] ? "silence" : "sound"), total[i]
        }'
}

# expect_heard PATTERN: the runs, as "silence sound ...", match the pattern, and every silence
# between two sounds is at least MINIMUM_SILENCE samples.
expect_heard() {
    heard_runs >"$WORK/runs.txt"
    local kinds
    kinds=$(awk '{ printf "%s%s", (NR > 1 ? " " : ""), $1 }' "$WORK/runs.txt")
    # shellcheck disable=SC2053 # the pattern is a pattern
    [[ "$kinds" == $1 ]] || fail "expected '$1' from the audio device, heard: $(paste -sd' ' "$WORK/runs.txt")"
    awk -v least="$MINIMUM_SILENCE" '
        $1 == "sound" { if (sounded && gap > 0 && gap < least) bad = 1; sounded = 1; gap = 0 }
        $1 == "silence" { gap = $2 }
        END { exit bad }' "$WORK/runs.txt" ||
        fail "a silence shorter than $MINIMUM_SILENCE samples: $(paste -sd' ' "$WORK/runs.txt")"
}

# The screens of the fitting cases: a laptop's, where the window asked for at (300, 200) reaches
# past the bottom, and a 4K one, where 800 x 600 would be a twentieth of it.
case "$case_name" in
laptop-screen) SCREEN_SIZE=1366x768 ;;
4k-screen) SCREEN_SIZE=3840x2160 ;;
esac
start_display
start_window_manager
start_vod

# client_geometry: "X Y WIDTH HEIGHT" of vod's client area on the screen.
client_geometry() {
    xwininfo -id "$WINDOW" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# frame_extents: "LEFT RIGHT TOP BOTTOM" of the frame the window manager drew around vod.
frame_extents() {
    xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ','
}

# expect_inside_screen WIDTH HEIGHT CLIENT_WIDTH CLIENT_HEIGHT: the window, frame and all, lies on
# a screen that size with a client area that size, once vod has placed it.
expect_inside_screen() {
    local x y w h left right top bottom deadline=$((SECONDS + 10)) inside=0
    while ((SECONDS < deadline)); do
        read -r x y w h < <(client_geometry)
        read -r left right top bottom < <(frame_extents)
        if [[ -n "$bottom" ]] && ((x - left >= 0 && y - top >= 0 && x + w + right <= $1 &&
            y + h + bottom <= $2 && w == $3 && h == $4)); then
            inside=1
            break
        fi
        sleep 0.1
    done
    ((inside)) || fail "client ${w}x$h at ($x, $y) with frame $left $right $top $bottom on a $1x$2 screen"
    ((top > 0)) || fail "no title bar: the frame was not taken into account ($left $right $top $bottom)"
}

case "$case_name" in
minimise)
    start_play
    sleep 1
    xdotool windowminimize "$WINDOW"
    wait_for_lines paused 1 10 || fail "minimised, vod did not stand still"
    sleep 3
    xdotool windowactivate "$WINDOW" 2>/dev/null
    wait_for_lines resumed 1 10 || fail "restored, vod did not go on"
    expect_stood_still 1 3
    expect_goes_on
    # Losing the focus without minimising does not stop the game.
    xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' | head -n1)" 2>/dev/null || true
    expect_goes_on
    (($(lines paused) == 1)) || fail "losing the focus paused the game"
    xdotool windowfocus --sync "$WINDOW" key Escape
    finish_vod 5
    ((STATUS == 27)) || fail "exit status $STATUS after Escape, expected 27"
    # The music paused with the game: seconds of silence within it (and perhaps the title's
    # before). The disk driver's clock runs slow on a loaded machine: 2 s of the 3 at least.
    MINIMUM_SILENCE=$((2 * 22050)) expect_heard "*sound silence sound*"
    ;;
pause)
    start_play
    for key in p Pause; do
        round=$(($(lines paused) + 1))
        xdotool key "$key"
        wait_for_lines paused "$round" 10 || fail "$key did not pause"
        # The sign: its dark ground over the field, on the screen only.
        wait_for_colour 32,32,32 2000 10 || fail "no pause sign after $key"
        # Nothing moves while it stands still.
        import -window "$WINDOW" -depth 8 "$WORK/before.rgb"
        sleep 2
        import -window "$WINDOW" -depth 8 "$WORK/after.rgb"
        cmp -s "$WORK/before.rgb" "$WORK/after.rgb" || fail "the field moved while paused"
        xdotool key "$key"
        wait_for_lines resumed "$round" 10 || fail "$key again did not go on"
        expect_stood_still "$round" 2
        expect_goes_on
        # The field's own text has a few pixels of that grey at its glyphs' edges, as the score
        # and the time change; the sign's ground is thousands.
        left=$("$X_CLIENT" colour "$WINDOW" 32,32,32)
        ((left < 200)) || fail "the pause sign stayed after $key ($left pixels of its ground)"
    done
    # Escape while paused quits, with its status (at once: display_faults.sh paused).
    xdotool key p
    wait_for_lines paused 3 10 || fail "p did not pause again"
    xdotool key Escape
    finish_vod 5
    ((STATUS == 27)) || fail "exit status $STATUS after Escape while paused, expected 27"
    ;;
mute)
    # Muted on the title, the music starts silent with play; unmuted, it comes in. Then muted
    # and unmuted in play: a second of silence between sound.
    xdotool key m
    wait_for_colour 32,32,32 1000 10 || fail "no sign for M on the title"
    start_play
    sleep 1.5
    xdotool key m
    sleep 1.5
    xdotool key m
    sleep 1.5
    xdotool key m
    sleep 1
    xdotool key Escape
    finish_vod 5
    ((STATUS == 27)) || fail "exit status $STATUS after Escape, expected 27"
    # Silence as play starts, then the music, silence again, the music: each silence 1.5 s, at
    # least 0.75 s of it by the disk driver's clock, which runs slow on a loaded machine.
    MINIMUM_SILENCE=16538 expect_heard "silence sound silence sound*"
    ;;
alt-enter)
    # On the title Alt+Enter switches fullscreen, and is not Enter: play does not start.
    geometry() { xwininfo -id "$WINDOW" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
    windowed=$(geometry)
    xdotool key alt+Return
    deadline=$((SECONDS + 10))
    until [[ "$(geometry)" == 1280x1024 ]] || ((SECONDS >= deadline)); do sleep 0.05; done
    [[ "$(geometry)" == 1280x1024 ]] || fail "Alt+Enter did not go fullscreen: $(geometry)"
    finished=$(lines finished)
    wait_for_lines finished $((finished + 20)) 10 || fail "the title stopped"
    grep -q cursor-hidden "$WORK/frames.log" && fail "Alt+Enter started play"
    xdotool key alt+Return
    deadline=$((SECONDS + 10))
    until [[ "$(geometry)" == "$windowed" ]] || ((SECONDS >= deadline)); do sleep 0.05; done
    [[ "$(geometry)" == "$windowed" ]] || fail "Alt+Enter again left $(geometry), not $windowed"
    start_play
    ;;
icons)
    # Every size of the menu icons, each with light pixels (for a dark panel) and dark ones (for
    # a light panel), not the class's one black image.
    "$X_CLIENT" icons "$WINDOW" >"$WORK/icons.txt"
    cat "$WORK/icons.txt"
    sizes=$(awk '{ printf "%s%dx%d", (NR > 1 ? " " : ""), $1, $2 }' "$WORK/icons.txt")
    [[ "$sizes" == "16x16 24x24 32x32 48x48 64x64 128x128 256x256" ]] ||
        fail "the window's icons are $sizes"
    awk '$4 < $3 / 4 || $5 < $3 / 20 { print; bad = 1 } END { exit bad }' "$WORK/icons.txt" \
        >"$WORK/faint.txt" || fail "icons without light and dark pixels: $(cat "$WORK/faint.txt")"
    ;;
laptop-screen)
    expect_inside_screen 1366 768 800 600
    xdotool key Escape
    finish_vod 5
    ;;
4k-screen)
    # No --scale: twice the field, about three fifths of the screen's height.
    expect_inside_screen 3840 2160 1600 1200
    start_play
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

if ((FAILURES > 0)); then
    cat "$WORK/stderr.txt" >&2
    exit 1
fi
echo "$case_name: passed"
