#!/usr/bin/env bash
# Recorded games across hosts, played as a player would on a private Xvfb:
#   live    a game played in vod with keys from xdotool replays on vod-headless with the same
#           status, no divergence and, for its last picture, the lose screen the window showed;
#           the state folder is made private and holds the same recording
#   replay  a scripted vod-headless game replayed in vod, played fast (F) and paused (P) on the
#           way: the same status, and the window shows the lose screen vod-headless ended on
#   escape  Escape ends a replay in vod at once, as it ends a game (status 27); a replay out of
#           sync stops with its frame and status 2
#   state   the state folder keeps the last 20 games and nothing else of its own goes; a game
#           that never reached play is not kept; a state folder that cannot be made costs one
#           line on stderr and nothing else
#   page    the game won live in the page (tests/shell/recorded/page_won.vodrec) replayed in vod,
#           fast (F) until near its end: its own status, and the window shows the win screen
#           vod-headless ended on
#
#   xvfb_record.sh CASE VOD VOD_HEADLESS
set -euo pipefail

case_name=$1
vod=$2
headless=$3
here=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vod-record.XXXXXX")
FAILURES=0
vod_pid=
# shellcheck source=../shell/x_display.sh
source "$here/../shell/x_display.sh"

cleanup() {
    set +e
    if [[ -n "$vod_pid" ]]; then
        kill "$vod_pid" 2>/dev/null
        wait "$vod_pid" 2>/dev/null
    fi
    stop_display
    if ((FAILURES == 0)); then
        rm -rf "$WORK"
    else
        echo "files kept in $WORK" >&2
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

export SDL_AUDIODRIVER=dummy
export XDG_STATE_HOME=$WORK/state
start_display

# start_vod ARGS...: vod in the background, its window's place known once its title or first
# frame shows.
start_vod() {
    "$vod" "$@" >"$WORK/vod.log" 2>&1 &
    vod_pid=$!
    if ! wait_for_window vod 30; then
        cat "$WORK/vod.log" >&2
        exit 1
    fi
}

# finish_vod WANTED: waits for vod to exit and checks its status.
finish_vod() {
    local status=0
    wait "$vod_pid" || status=$?
    vod_pid=
    ((status == $1)) || fail "vod exited with status $status, expected $1: $(cat "$WORK/vod.log")"
}

# wait_for_count X Y W H CONDITION MINIMUM SECONDS OUT: grabs the client area into OUT until at
# least MINIMUM pixels of the box match the condition.
wait_for_count() {
    local deadline=$((SECONDS + $7))
    while :; do
        grab_client "$8"
        if (($(count_where "$8" "$1" "$2" "$3" "$4" "$5") >= $6)); then
            return 0
        fi
        if ((SECONDS >= deadline)); then
            echo "fewer than $6 pixels match '$5' in $3x$4+$1+$2 after $7 s" >&2
            return 1
        fi
        sleep 0.1
    done
}

# same_picture A B WHAT: the two pictures have the same pixels.
same_picture() {
    local differing
    differing=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
    [[ "$differing" == 0 ]] || fail "$3: $differing pixels differ ($1, $2)"
}

wait_for_title() {
    wait_for_pixel 260 237 150,150,150 20 "$WORK/title.png" || fail "the title did not show"
}

# Enter held until play shows (the title reads it once a frame), then Escape.
play_then_escape() {
    xdotool keydown Return
    wait_for_pixel 100 60 255,205,255 20 "$WORK/play.png" || fail "play did not start"
    xdotool keyup Return
    xdotool key Escape
}

# The lose screen's green caption, and the win screen's red one.
lose_shows() {
    wait_for_count 210 250 400 90 'g>0.9&&r<0.2&&b<0.2' 1000 "$1" "$2"
}
win_shows() {
    wait_for_count 225 200 400 100 'r>0.9&&g<0.2&&b<0.2' 1000 "$1" "$2"
}

case $case_name in
live)
    start_vod --record "$WORK/live.vodrec"
    wait_for_title
    xdotool keydown Return
    wait_for_pixel 100 60 255,205,255 20 "$WORK/play.png" || fail "play did not start"
    xdotool keyup Return
    # Keys held long enough for the keyboard's repeat, one over the other, and F3's points.
    xdotool keydown Right
    sleep 0.7
    xdotool keydown Left
    sleep 0.2
    xdotool keyup Right
    sleep 0.3
    xdotool keyup Left
    xdotool key F3
    # A second of play at least: a sync check in the recording. F2 loses whatever the ball does;
    # F1's win can be undone by a brick knocked out in the same frame.
    sleep 1.2
    xdotool key F2
    lose_shows 20 "$WORK/end.png" || fail "the lose screen did not show"
    finish_vod 113
    for line in "key 0 37 down" "key 1 39 down" "key-down 114" " sync " "end "; do
        grep -q -- "$line" "$WORK/live.vodrec" || fail "the live recording has no '$line'"
    done
    STATUS=0
    "$headless" --replay "$WORK/live.vodrec" --out "$WORK/replayed" 2>"$WORK/replay.err" ||
        STATUS=$?
    ((STATUS == 113)) || fail "vod-headless replayed it with status $STATUS: $(cat "$WORK/replay.err")"
    same_picture "$WORK/replayed/last.png" "$WORK/end.png" "the replay's last picture"
    kept=("$WORK"/state/vod/game-*.vodrec)
    ((${#kept[@]} == 1)) || fail "the state folder holds ${#kept[@]} games, expected 1"
    cmp -s "${kept[0]}" "$WORK/live.vodrec" || fail "the state folder's recording differs"
    [[ "$(stat -c %a "$WORK/state/vod")" == 700 ]] || fail "the state folder is not private"
    ;;
replay)
    # A scripted loss after twenty seconds of play, with the arrows held now and then and F3's
    # points for the balls the paddle misses.
    cat >"$WORK/game.script" <<'EOF'
0 down RETURN
100 up RETURN
2000 down LEFT repeat
3500 up LEFT
4000 tap F3
6000 down RIGHT repeat
9000 up RIGHT
10000 tap F3
16000 tap F3
20000 tap F2
EOF
    "$headless" --script "$WORK/game.script" --start-tick 4321 --record "$WORK/game.vodrec" ||
        [[ $? == 113 ]] || fail "the scripted game did not end with F2"
    "$headless" --replay "$WORK/game.vodrec" --out "$WORK/replayed" ||
        [[ $? == 113 ]] || fail "vod-headless did not replay it"
    VOD_FRAME_LOG="$WORK/frames.log" start_vod --replay "$WORK/game.vodrec"
    wait_for_pixel 390 565 150,150,255 20 "$WORK/play.png" || fail "the replay did not play"
    xdotool key f
    xdotool key p
    deadline=$((SECONDS + 20))
    until grep -q paused "$WORK/frames.log" 2>/dev/null || ((SECONDS >= deadline)); do
        sleep 0.05
    done
    grep -q paused "$WORK/frames.log" || fail "P did not pause the replay"
    xdotool key p
    xdotool key f
    lose_shows 60 "$WORK/lose.png" || fail "the lose screen did not show"
    finish_vod 113
    same_picture "$WORK/lose.png" "$WORK/replayed/last.png" "the lose screen in vod"
    [[ ! -e "$WORK/state" ]] || fail "the replay was kept in the state folder"
    ;;
escape)
    printf '0 down RETURN\n100 up RETURN\n%s\n60000 tap F2\n' \
        "$(seq -f '%g tap F3' 5000 5000 55000)" >"$WORK/game.script"
    "$headless" --script "$WORK/game.script" --record "$WORK/game.vodrec" --max-ms 0 ||
        [[ $? == 113 ]] || fail "the scripted game did not end with F2"
    start_vod --replay "$WORK/game.vodrec"
    wait_for_pixel 390 565 150,150,255 20 "$WORK/play.png" || fail "the replay did not play"
    xdotool key Escape
    finish_vod 27
    # Another start tick puts the ball elsewhere (9: x 415, not 0's x 483): the first sync check
    # stops the replay.
    sed 's/^start-tick .*/start-tick 9/' "$WORK/game.vodrec" >"$WORK/other.vodrec"
    first_sync=$(grep -m1 ' sync ' "$WORK/game.vodrec" | cut -d' ' -f1)
    start_vod --replay "$WORK/other.vodrec"
    finish_vod 2
    grep -qx "vod: cannot replay $WORK/other.vodrec: out of sync at frame $first_sync" \
        "$WORK/vod.log" || fail "expected the frame out of sync, got: $(cat "$WORK/vod.log")"
    ;;
state)
    mkdir -p "$WORK/state/vod"
    chmod 755 "$WORK/state/vod"
    for day in $(seq -w 1 20); do
        echo "old $day" >"$WORK/state/vod/game-200001${day}-120000.vodrec"
    done
    echo "the player's own" >"$WORK/state/vod/notes.txt"
    ln -s "$WORK/notes-elsewhere" "$WORK/state/vod/game-19990101-000000.vodrec"
    # A look at the title only is not kept.
    start_vod
    wait_for_title
    xdotool key Escape
    finish_vod 27
    [[ -e "$WORK/state/vod/game-20000101-120000.vodrec" ]] || fail "a title's look was kept"
    start_vod
    wait_for_title
    play_then_escape
    finish_vod 27
    [[ "$(stat -c %a "$WORK/state/vod")" == 700 ]] || fail "the state folder was not made private"
    games=$(find "$WORK/state/vod" -name 'game-*.vodrec' -type f | wc -l)
    ((games == 20)) || fail "the state folder keeps $games games, expected 20"
    [[ ! -e "$WORK/state/vod/game-20000101-120000.vodrec" ]] || fail "the oldest game stayed"
    [[ -e "$WORK/state/vod/game-20000102-120000.vodrec" ]] || fail "the second oldest went"
    [[ -L "$WORK/state/vod/game-19990101-000000.vodrec" && -e "$WORK/state/vod/notes.txt" ]] ||
        fail "something of the player's in the state folder went"
    # A state folder that cannot be made: one line, and the game's own status.
    export XDG_STATE_HOME=$WORK/a-file
    : >"$XDG_STATE_HOME"
    start_vod --record "$WORK/asked.vodrec"
    wait_for_title
    play_then_escape
    finish_vod 27
    if (($(wc -l <"$WORK/vod.log") != 1)) ||
        ! grep -q "^vod: cannot keep this game's recording in $XDG_STATE_HOME/vod: " "$WORK/vod.log"; then
        fail "expected one line about the state folder, got: $(cat "$WORK/vod.log")"
    fi
    [[ -s "$WORK/asked.vodrec" ]] || fail "--record's file was not written"
    ;;
page)
    recording=$here/../shell/recorded/page_won.vodrec
    STATUS=0
    "$headless" --replay "$recording" --out "$WORK/replayed" 2>"$WORK/replay.err" || STATUS=$?
    ((STATUS == 1)) || fail "vod-headless replayed it with status $STATUS: $(cat "$WORK/replay.err")"
    end_frame=$(tail -n 1 "$recording" | cut -d' ' -f2)
    VOD_FRAME_LOG="$WORK/frames.log" start_vod --replay "$recording"
    wait_for_pixel 390 565 150,150,255 20 "$WORK/play.png" || fail "the replay did not play"
    xdotool key f
    # Its own pace again some 9 s of play before its end, so that the win screen stays its 4 s.
    deadline=$((SECONDS + 100))
    until (($(grep -c finished "$WORK/frames.log") >= end_frame - 600)) || ((SECONDS >= deadline)); do
        sleep 0.2
    done
    xdotool key f
    win_shows 30 "$WORK/win.png" || fail "the win screen did not show"
    finish_vod 1
    same_picture "$WORK/win.png" "$WORK/replayed/last.png" "the win screen in vod"
    ;;
*)
    echo "usage: xvfb_record.sh live|replay|escape|state|page VOD VOD_HEADLESS" >&2
    exit 2
    ;;
esac

if ((FAILURES > 0)); then
    exit 1
fi
echo "recorded games ($case_name): all checks passed"
