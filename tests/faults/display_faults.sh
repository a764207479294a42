#!/usr/bin/env bash
# The Linux game, vod, under faults: no display at all, a display that never answers, the display
# lost in play, signals, no audio device, no usable font, the window closed during an end
# screen's pause, a burst of resizes during play, every way of ending while the player has paused;
# and the statuses of the game's own end. Each case but the first two runs on a private Xvfb,
# with keys from xdotool.
#
#   display_faults.sh CASE VOD X_CLIENT
#   CASE: no-display | silent-display | lost-display | signals | no-audio | no-font |
#         end-screen-close | resize-burst | paused | natural-end
set -euo pipefail

case_name=$1
vod=$2
X_CLIENT=${3:-}
WORK=$(mktemp -d)
source "$(dirname "$0")/private_display.sh"
VOD_PID=
SILENT_PID=
cleanup() {
    if [[ -n "$SILENT_PID" ]]; then
        kill "$SILENT_PID" 2>/dev/null || true
    fi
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

readonly VK_F1=112 VK_F2=113

# launch_vod [ENV...]: starts vod in the background as a terminal would start it, with SIGINT
# not ignored (a script's background jobs ignore it), and without an audio device (whose absence
# would be a line on stderr), unless ENV names one.
launch_vod() {
    env SDL_AUDIODRIVER=dummy "$@" python3 -c \
        'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
        "$vod" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" &
    VOD_PID=$!
}

# start_vod [ENV...]: launches vod on the private display and waits for its window.
start_vod() {
    launch_vod "$@"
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
    press_win
}

# wait_for_win_screen: "YOU WIN!" in red.
wait_for_win_screen() {
    wait_for_colour 255,0,0 500 30 || fail "the win screen did not show"
}

now() { date +%s.%N; }
# seconds_since START: the seconds from START (now's output) to now, to two decimals.
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
# at_most SECONDS LIMIT WHAT: fails when SECONDS is over LIMIT; prints the figure either way (in
# ctest --output-on-failure or -V), with the exit status taken so far.
at_most() {
    echo "$case_name: $3: $1 s, status ${STATUS:-?}"
    if awk -v t="$1" -v l="$2" 'BEGIN { exit !(t > l) }'; then
        fail "$case_name: $3 took $1 s, more than $2 s"
    fi
}

# expect_only_line LINE: stderr holds exactly that one line.
expect_only_line() {
    if [[ "$(cat "$WORK/stderr.txt")" != "$1" ]]; then
        fail "$case_name: expected the one line '$1' on stderr, got:"
        cat "$WORK/stderr.txt" >&2
    fi
}

# A listener on a free TCP display number that takes connections and never answers: what a hung
# X server, or a remote one behind a stalled link, looks like. Sets SILENT_DISPLAY.
start_silent_display() {
    python3 -c '
import socket, sys, time
for number in range(60, 200):
    listener = socket.socket()
    try:
        listener.bind(("127.0.0.1", 6000 + number))
        break
    except OSError:
        listener.close()
listener.listen(8)
print(number, flush=True)
held = []
while True:
    connection, _ = listener.accept()
    held.append(connection)
' >"$WORK/silent.txt" &
    SILENT_PID=$!
    for ((tries = 0; tries < 100; ++tries)); do
        [[ -s "$WORK/silent.txt" ]] && break
        sleep 0.05
    done
    SILENT_DISPLAY="127.0.0.1:$(head -n1 "$WORK/silent.txt")"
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
silent-display)
    # Start-up waits on the display's answer: a signal ends it at once with the signal's status,
    # and without one it gives up after 10 s with one line.
    start_silent_display
    for signal in TERM INT; do
        launch_vod DISPLAY="$SILENT_DISPLAY"
        sleep 1
        sent=$(now)
        kill -s "$signal" "$VOD_PID"
        finish_vod 5
        at_most "$(seconds_since "$sent")" 1 "ending on SIG$signal"
        expect_status $((128 + $(kill -l "$signal")))
    done
    started=$(now)
    launch_vod DISPLAY="$SILENT_DISPLAY"
    finish_vod 20
    took=$(seconds_since "$started")
    echo "$case_name: giving up on the display: $took s, status $STATUS"
    if awk -v t="$took" 'BEGIN { exit !(t < 9.5 || t > 15) }'; then
        fail "$case_name: gave up after $took s, not after about 10 s"
    fi
    expect_status 1
    expect_only_line "vod: the display did not answer within 10 s"
    ;;
lost-display)
    # The display goes away in play, ten times by killing the X server and ten by a force-quit
    # (the X server closing vod's connection): one line and status 1 at once, every time.
    for how in server force-quit; do
        for ((round = 1; round <= 10; ++round)); do
            start_display
            start_vod
            start_play
            lost=$(now)
            if [[ "$how" == server ]]; then
                stop_display
            else
                xdotool windowkill "$WINDOW"
            fi
            finish_vod 5
            at_most "$(seconds_since "$lost")" 1 "ending after the $how loss (round $round)"
            expect_status 1
            expect_only_line "vod: the display connection was lost"
            stop_display
        done
    done
    # The same on the end screens, which take no messages while they show: the loss ends the
    # game at once too, never as an end screen's own end (112 or 113) after the pause.
    for screen in win lose; do
        for how in server force-quit; do
            start_display
            start_vod
            start_play
            if [[ "$screen" == win ]]; then
                press_win
                wait_for_win_screen
            else
                xdotool key F2
                wait_for_colour 0,255,0 500 30 || fail "the lose screen did not show"
            fi
            lost=$(now)
            if [[ "$how" == server ]]; then
                stop_display
            else
                xdotool windowkill "$WINDOW"
            fi
            finish_vod 5
            at_most "$(seconds_since "$lost")" 1 "ending after the $how loss on the $screen screen"
            expect_status 1
            expect_only_line "vod: the display connection was lost"
            stop_display
        done
    done
    ;;
signals)
    # SIGTERM and SIGINT close the window as its close button does, on the title and in play
    # (status 0); on an end screen, which takes no messages, they cut the screen short and the
    # game ends with its own status. Either way within a frame or two.
    start_display
    for where in title play win-screen; do
        for signal in TERM INT; do
            start_vod
            expected=0
            case "$where" in
            play) start_play ;;
            win-screen)
                start_play
                press_win
                wait_for_win_screen
                expected=$VK_F1
                ;;
            esac
            sent=$(now)
            kill -s "$signal" "$VOD_PID"
            finish_vod 5
            at_most "$(seconds_since "$sent")" 1 "ending on SIG$signal on the $where"
            expect_status "$expected"
        done
    done
    ;;
no-audio)
    # The game must play on, silently, and end as it always does, saying so in one line. Through
    # ALSA on a machine without a sound card, ALSA's own complaints stay out of stderr.
    start_display
    start_vod SDL_AUDIODRIVER=no-such-audio-driver
    play_then_win
    wait_for_win_screen
    finish_vod 30
    expect_status "$VK_F1"
    if (($(wc -l <"$WORK/stderr.txt") != 1)) || ! grep -q '^vod: playing without sound: ' \
        "$WORK/stderr.txt"; then
        fail "$case_name: expected one line on stderr, got:"
        cat "$WORK/stderr.txt" >&2
    fi
    start_vod SDL_AUDIODRIVER=alsa
    sleep 1
    kill -s TERM "$VOD_PID"
    finish_vod 5
    if grep -v '^vod: playing without sound: ' "$WORK/stderr.txt" | grep -q .; then
        fail "$case_name: ALSA wrote to stderr:"
        cat "$WORK/stderr.txt" >&2
    fi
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
    wait_for_ball_low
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
    press_win
    wait_for_win_screen
    finish_vod 30
    expect_status "$VK_F1"
    ;;
paused)
    # Paused (P) on the title and in play, the program stands still inside the host: Escape still
    # quits with 27, the close button with 0, SIGTERM and SIGINT as the close button, each within
    # a second.
    start_display
    for where in title play; do
        for how in Escape close TERM INT; do
            start_vod
            [[ "$where" == play ]] && start_play
            xdotool key p
            # The pause sign's dark ground shows once the host stands still.
            wait_for_colour 32,32,32 1000 10 || fail "no pause sign on the $where"
            sent=$(now)
            expected=0
            case "$how" in
            Escape)
                xdotool key Escape
                expected=27
                ;;
            close) "$X_CLIENT" close "$WINDOW" ;;
            *) kill -s "$how" "$VOD_PID" ;;
            esac
            finish_vod 5
            at_most "$(seconds_since "$sent")" 1 "ending by $how while paused on the $where"
            expect_status "$expected"
        done
    done
    ;;
natural-end)
    # The game lost by itself ends with the last message's parameter: the timer's id 1, since no
    # key comes after the paddle is left at the wall (held Left for a second or more, whatever the
    # start, makes the game lose in some 7 s of play, 3 s of lose screen after). After F2 it is
    # F2's code.
    start_display
    start_vod
    start_play
    xdotool keydown Left
    sleep 2
    xdotool keyup Left
    finish_vod 40
    expect_status 1
    start_vod
    start_play
    xdotool key F2
    finish_vod 30
    expect_status "$VK_F2"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

exit $((FAILURES > 0))
