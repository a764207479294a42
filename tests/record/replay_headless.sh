#!/usr/bin/env bash
# Recorded games on the hosts without a display: a scripted vod-headless game and a vod-null game
# recorded and replayed on vod-headless as they were played, frame for frame; recordings that are
# refused, replays that diverge, and where a recording cannot be written.
#
#   replay_headless.sh VOD_HEADLESS VOD_NULL
set -euo pipefail

headless=$1
null=$2
WORK=$(mktemp -d)
FAILURES=0
trap 'if ((FAILURES == 0)); then rm -rf "$WORK"; else echo "files kept in $WORK" >&2; fi' EXIT

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# run NAME ARGS...: vod-headless with its stderr in $WORK/NAME.err and its status in STATUS.
run() {
    local name=$1
    shift
    STATUS=0
    "$headless" "$@" 2>"$WORK/$name.err" || STATUS=$?
}

# expect_one_line NAME PATTERN: NAME's stderr is one line matching PATTERN.
expect_one_line() {
    if (($(wc -l <"$WORK/$1.err") != 1)) || ! grep -qE -- "$2" "$WORK/$1.err"; then
        fail "$1: expected one line like '$2' on stderr, got: $(cat "$WORK/$1.err")"
    fi
}

# A game with everything a recording holds: Enter on the title, arrows held with the keyboard's
# repeat and both at once, F3's points, a window size change (a paint that erases), then F2's
# loss, with a shot while the lose screen shows.
cat >"$WORK/game.script" <<'EOF'
300 down RETURN
400 up RETURN
900 down LEFT repeat
2100 up LEFT
2200 resize 1000 750
2600 down RIGHT repeat
3000 down LEFT
3300 up LEFT
4100 up RIGHT
4500 tap F3
5200 tap F3
6000 tap F2
7000 shot end
EOF

# ---- A scripted game replays as it was played ----
run record --script "$WORK/game.script" --start-tick 77 --out "$WORK/played" --trace \
    --record "$WORK/game.vodrec"
((STATUS == 113)) || fail "the scripted game: status $STATUS, expected 113: $(cat "$WORK/record.err")"
for line in "start-tick 77" "key 0 37 down" "key 1 39 down" "paint erase" "key-down 114" \
    "sync " "play" "end "; do
    grep -q -- "$line" "$WORK/game.vodrec" || fail "the recording has no line with '$line'"
done
run replay --replay "$WORK/game.vodrec" --out "$WORK/replayed" --trace
((STATUS == 113)) || fail "the replay: status $STATUS, expected 113: $(cat "$WORK/replay.err")"
# Every call the game made, with its time and answer, as in the scripted run, whose trace also
# has the script's own lines.
grep -v ' Script ' "$WORK/played/trace.log" >"$WORK/played.trace"
cmp -s "$WORK/played.trace" "$WORK/replayed/trace.log" ||
    fail "the replay's trace differs: $(diff "$WORK/played.trace" "$WORK/replayed/trace.log" | head -4)"
cmp -s "$WORK/played/sounds.log" "$WORK/replayed/sounds.log" || fail "the replay's sounds differ"
cmp -s "$WORK/played/end.png" "$WORK/replayed/last.png" ||
    fail "last.png is not the lose screen the game ended on"
# At another scale the picture is drawn at that size; the game is the same.
run scaled --replay "$WORK/game.vodrec" --out "$WORK/scaled" --scale 2
((STATUS == 113)) || fail "the replay at --scale 2: status $STATUS"
[[ "$(file -b "$WORK/scaled/last.png")" == *"1600 x 1200"* ]] || fail "last.png at --scale 2 is not 1600 x 1200"

# ---- A game on the null host replays on vod-headless ----
STATUS=0
"$null" --record "$WORK/null.vodrec" || STATUS=$?
((STATUS == 1)) || fail "vod-null --record: status $STATUS, expected 1"
run null --replay "$WORK/null.vodrec"
((STATUS == 1)) || fail "the null host's game on vod-headless: status $STATUS: $(cat "$WORK/null.err")"

# ---- Recordings that are refused: one line, status 2, nothing written ----
mkfifo "$WORK/pipe"
mkdir "$WORK/folder"
: >"$WORK/empty.vodrec"
head -c "$(($(wc -c <"$WORK/game.vodrec") / 2))" "$WORK/game.vodrec" >"$WORK/truncated.vodrec"
sed '3s/.*/3 jump/' "$WORK/game.vodrec" >"$WORK/corrupt.vodrec"
sed '1s/ 1$/ 2/' "$WORK/game.vodrec" >"$WORK/version.vodrec"
{
    sed -n '1,2p' "$WORK/game.vodrec"
    head -c 4194304 < <(yes "0 msg 512 0 0")
} >"$WORK/large.vodrec"
for case in "missing:No such file" "pipe:a named pipe, not a regular file" \
    "folder:a directory, not a regular file" "/dev/zero:a character device" "empty.vodrec:empty" \
    "truncated.vodrec:truncated" "corrupt.vodrec:line 3: unknown event 'jump'" \
    "version.vodrec:a recording of version 2; this program reads version 1" \
    "large.vodrec:too large"; do
    file=${case%%:*}
    [[ "$file" == /* ]] || file=$WORK/$file
    rm -rf "$WORK/refused"
    run refused --replay "$file" --out "$WORK/refused" --trace
    ((STATUS == 2)) || fail "${case%%:*}: status $STATUS, expected 2"
    expect_one_line refused "^vod-headless: cannot replay $file: .*${case#*:}"
    [[ ! -e "$WORK/refused" ]] || fail "${case%%:*}: the refused replay wrote its --out"
done
run options --replay "$WORK/game.vodrec" --script "$WORK/game.script"
((STATUS == 2)) || fail "--replay with --script: status $STATUS, expected 2"

# ---- Replays that diverge: stopped at once, status 2, the frame named, no file kept ----
end=$(tail -n1 "$WORK/game.vodrec")
end_frame=$(cut -d' ' -f2 <<<"$end")
first_sync=$(grep -m1 ' sync ' "$WORK/game.vodrec" | cut -d' ' -f1)
f3=$(grep -m1 ' key-down 114$' "$WORK/game.vodrec" | cut -d' ' -f1)
# Changed, each: the start tick (another start column), a sync's ball, the status, the frame the
# game ends in, F3 taken for F2 (the game ends sooner).
sed 's/^start-tick 77$/start-tick 78/' "$WORK/game.vodrec" >"$WORK/tick.vodrec"
sed "0,/ sync /s/^\($first_sync sync [-0-9]* [0-9]*\) [0-9]*/\1 1/" "$WORK/game.vodrec" >"$WORK/ball.vodrec"
sed '$s/ 113$/ 112/' "$WORK/game.vodrec" >"$WORK/status.vodrec"
sed "\$s/^end $end_frame /end $((end_frame + 1)) /" "$WORK/game.vodrec" >"$WORK/late.vodrec"
sed "0,/ key-down 114\$/s/ key-down 114\$/ key-down 113/" "$WORK/game.vodrec" >"$WORK/f2.vodrec"
for case in "tick:$first_sync" "ball:$first_sync" "status:$end_frame" "late:$end_frame" "f2:$((f3 + 1))"; do
    name=${case%%:*}
    rm -rf "$WORK/diverged"
    run diverged --replay "$WORK/$name.vodrec" --out "$WORK/diverged" --trace
    ((STATUS == 2)) || fail "$name: status $STATUS, expected 2"
    expect_one_line diverged "^vod-headless: .*$name.vodrec: out of sync at frame ${case#*:}; no file"
    [[ -z "$(ls -A "$WORK/diverged")" ]] || fail "$name: the diverged replay kept $(ls -A "$WORK/diverged")"
done

# ---- Where a recording cannot be written ----
ln -s "$WORK/elsewhere" "$WORK/link.vodrec"
run link --script "$WORK/game.script" --record "$WORK/link.vodrec"
((STATUS == 125)) || fail "--record to a link: status $STATUS, expected 125"
expect_one_line link "cannot write .*link.vodrec: it is a symbolic link, which is not followed"
[[ ! -e "$WORK/elsewhere" ]] || fail "--record followed the link"
# A game the time limit stops has no end: no recording.
run limited --script "$WORK/game.script" --record "$WORK/limited.vodrec" --max-ms 3000
((STATUS == 124)) || fail "--record with the time limit: status $STATUS, expected 124"
[[ ! -e "$WORK/limited.vodrec" ]] || fail "a game stopped by the time limit left a recording"

if ((FAILURES > 0)); then
    exit 1
fi
echo "recorded games on vod-headless and vod-null: all cases passed"
