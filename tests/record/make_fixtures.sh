#!/usr/bin/env bash
# Plays the games whose recordings the whole-game scenarios replay (tests/shell/recorded/), live
# in vod on a private Xvfb with keys from xdotool, and writes their recordings there. Not a test:
# run it by hand when the game's rules or the recording's format change, then review the new
# games (vod-headless --replay FILE --out DIR shows how each ended).
#
#   make_fixtures.sh VOD
#
#   won.vodrec      a player that follows the ball with the paddle, and presses F3 now and then
#                   for the balls it misses, until every brick is gone
#   lost.vodrec     a player that holds Left for a moment and then leaves the game to itself
#   escaped.vodrec  a few seconds of play with both arrows and F3, then Escape
set -euo pipefail

vod=$1
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../shell/recorded
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vod-fixtures.XXXXXX")
vod_pid=
# shellcheck source=../shell/x_display.sh
source "$here/../shell/x_display.sh"
cleanup() {
    set +e
    [[ -z "$vod_pid" ]] || kill "$vod_pid" 2>/dev/null
    stop_display
    rm -rf "$WORK"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME=$WORK/state
start_display
mkdir -p "$fixtures"

# start_play NAME: vod recording into NAME, Enter held until play shows.
start_play() {
    "$vod" --record "$WORK/$1" >"$WORK/vod.log" 2>&1 &
    vod_pid=$!
    wait_for_window vod 30
    wait_for_pixel 260 237 150,150,150 20 "$WORK/title.png"
    xdotool keydown Return
    wait_for_pixel 100 60 255,205,255 20 "$WORK/play.png"
    xdotool keyup Return
}

# end_play NAME: waits for the game's end and keeps its recording.
end_play() {
    local status=0
    wait "$vod_pid" || status=$?
    vod_pid=
    cp "$WORK/$1" "$fixtures/$1"
    echo "$1: status $status, $(wc -c <"$fixtures/$1") bytes"
}

# The box (WxH+X+Y) of a colour's pixels within a part of the grab, empty when there are none.
box_of() {
    convert "$WORK/grab.miff" -crop "$2" +repage -fill black +opaque "$1" -format '%@' info: 2>/dev/null
}

start_play won.vodrec
held=
last_f3=$SECONDS
aim=0
while kill -0 "$vod_pid" 2>/dev/null; do
    import -window root -crop "800x600+$WINDOW_X+$WINDOW_Y" +repage "$WORK/grab.miff"
    # The ball is the only white between the score line and the floor line; the paddle is below.
    IFS='x+' read -r bw _ bx _ <<<"$(box_of '#ffffff' 800x515+0+35)"
    IFS='x+' read -r pw _ px _ <<<"$(box_of '#9696ff' 800x10+0+560)"
    want=
    if [[ -n "${bx:-}" && -n "${px:-}" && "$bw" -le 12 ]]; then
        ball=$((bx + bw / 2))
        centre=$((px + pw / 2 + aim))
        if ((ball < centre - 12)); then
            want=Left
        elif ((ball > centre + 12)); then
            want=Right
        fi
    fi
    if [[ "$want" != "$held" ]]; then
        [[ -z "$held" ]] || xdotool keyup "$held"
        [[ -z "$want" ]] || xdotool keydown "$want"
        held=$want
    fi
    # F3's points outlast the misses; a new aim each time sends the ball elsewhere.
    if ((SECONDS - last_f3 >= 5)); then
        xdotool key F3
        last_f3=$SECONDS
        aim=$((RANDOM % 50 - 25))
    fi
done
[[ -z "$held" ]] || xdotool keyup "$held"
end_play won.vodrec

start_play lost.vodrec
xdotool keydown Left
sleep 0.5
xdotool keyup Left
end_play lost.vodrec

start_play escaped.vodrec
xdotool keydown Right
sleep 0.6
xdotool keydown Left
sleep 0.3
xdotool keyup Right
xdotool keyup Left
xdotool key F3
sleep 1.5
xdotool key Escape
end_play escaped.vodrec
