#!/usr/bin/env bash
# Whole games on vod-headless under faults: no usable font, input and closing during an end
# screen's pause, a burst of resizes during play; and the statuses of a natural end. Each must
# still run to its normal end; without a font, stderr names each face once.
#
#   headless_faults.sh CASE VOD_HEADLESS
#   CASE: no-font | end-screen-pause | resize-burst | natural-end
set -euo pipefail

case_name=$1
vod_headless=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0

readonly VK_F1=112 VK_F2=113

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# run_game NAME SCRIPT-TEXT [ENV...]: runs one scripted game into $WORK/NAME; sets STATUS.
run_game() {
    local name=$1 script=$2
    shift 2
    mkdir -p "$WORK/$name"
    printf '%s\n' "$script" >"$WORK/$name/script.txt"
    STATUS=0
    env "$@" "$vod_headless" --script "$WORK/$name/script.txt" --out "$WORK/$name" --trace \
        --max-ms 60000 >"$WORK/$name/stdout.txt" 2>"$WORK/$name/stderr.txt" || STATUS=$?
}

expect_status() {
    if [[ "$STATUS" != "$2" ]]; then
        fail "$1: exit status $STATUS, expected $2"
        cat "$WORK/$1/stderr.txt" >&2
    fi
}

# The virtual time of the run's last call: when the program ended.
last_call_ms() {
    grep -v ' Script ' "$WORK/$1/trace.log" | tail -n1 | cut -d' ' -f1
}

# count_colour FILE X Y W H R,G,B: pixels of exactly that colour in the box.
count_colour() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fill black +opaque "rgb($6)" \
        -fill white -opaque "rgb($6)" -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Enter held across two title frames starts play at about 150 ms.
readonly start_play=$'100 down RETURN\n300 up RETURN'

case "$case_name" in
no-font)
    # A fontconfig that knows no font at all: every text is only its background cells.
    printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$WORK/no-fonts.conf"
    run_game no-font "10 shot first_title
$start_play
1000 tap F1
2000 shot win" FONTCONFIG_FILE="$WORK/no-fonts.conf" FONTCONFIG_PATH="$WORK"
    expect_status no-font "$VK_F1"
    # The first title frame still has the default white background: the three glyph cells
    # show as white boxes even without a font.
    white=$(count_colour "$WORK/no-font/first_title.png" 200 100 400 100 255,255,255)
    if ((white < 1000)); then
        fail "no-font: only $white white cell pixels where the title glyphs go"
    fi
    red=$(count_colour "$WORK/no-font/first_title.png" 200 100 400 100 255,0,0)
    if ((red > 0)); then
        fail "no-font: $red red glyph pixels: a font was found after all"
    fi
    # One line for each of the two faces, however many sizes and frames asked for them.
    said=$(grep 'no usable font' "$WORK/no-font/stderr.txt" | sort || true)
    want=$(printf '%s\n' "vod-headless: no usable font for the face \"楷书\": its texts show as empty cells" \
        "vod-headless: no usable font for the face \"隶书\": its texts show as empty cells" | sort)
    if [[ "$said" != "$want" || $(wc -l <"$WORK/no-font/stderr.txt") != 2 ]]; then
        fail "no-font: expected one line for each face on stderr, got:"
        cat "$WORK/no-font/stderr.txt" >&2
    fi
    if ! grep -qi 'celt1' "$WORK/no-font/sounds.log"; then
        fail "no-font: the win jingle never started"
        cat "$WORK/no-font/sounds.log" >&2
    fi
    ;;
end-screen-pause)
    # name | script lines from the end screen's start on, ';' between them | status | pause ms
    cases=(
        "win-closed|1000 tap F1;1500 close;2000 tap ESCAPE;2500 down LEFT repeat|$VK_F1|4000"
        "lose-keys|1000 tap F2;1200 tap RETURN;1400 tap ESCAPE;1600 tap F1;2000 close|$VK_F2|3000"
    )
    for entry in "${cases[@]}"; do
        IFS='|' read -r name events status pause <<<"$entry"
        run_game "$name" "$start_play
${events//;/$'\n'}"
        expect_status "$name" "$status"
        ended=$(last_call_ms "$name")
        if ((ended < 1000 + pause)); then
            fail "$name: the run ended at $ended ms, before the $pause ms pause was over"
        fi
    done
    ;;
resize-burst)
    burst=""
    for ((ms = 1000; ms < 1500; ms += 5)); do
        burst+="$ms resize $((400 + ms % 800)) $((300 + ms % 600))"$'\n'
    done
    run_game resize-burst "$start_play
${burst}1700 shot after_burst
2000 tap F1"
    expect_status resize-burst "$VK_F1"
    # The erases wiped the field; the frames after the burst drew it all again.
    brick=$(count_colour "$WORK/resize-burst/after_burst.png" 60 40 90 40 255,205,255)
    if ((brick < 2000)); then
        fail "resize-burst: the top-left brick is not back after the burst ($brick pixels)"
    fi
    ;;
natural-end)
    # A game lost by itself (Left held, then the paddle left at the wall: the lose screen starts
    # at 7585 ms) ends with the parameter of the last message taken before it: the timer's id 1
    # as a rule (its last tick at 7000 ms), the paint after a resize's 0, a key's code.
    # name | the last events | status
    cases=(
        "timer||1"
        "paint|7200 resize 640 480|0"
        "key-up|7300 tap A|65"
        "key-down|7560 down LEFT|37"
    )
    for entry in "${cases[@]}"; do
        IFS='|' read -r name events status <<<"$entry"
        run_game "$name" "$start_play
400 down LEFT
2400 up LEFT
$events"
        expect_status "$name" "$status"
        if ! grep -q ' PlaySoundA "french22"' "$WORK/$name/trace.log"; then
            fail "$name: the game was not lost by itself"
        fi
    done
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

exit $((FAILURES > 0))
