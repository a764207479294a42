# A private X display and screenshot checks, sourced by the tests that show vod on a screen.
# shellcheck shell=bash
#
# The sourcing script sets WORK (its own temporary directory) first. Every function that reads
# pixels takes client-area coordinates, the field's own, and adds the window's position.

# shellcheck source=../private_xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../private_xvfb.sh"

# wait_for_window NAME SECONDS: waits for a mapped window of that name and records its client
# area's place and size in WINDOW_X, WINDOW_Y, WINDOW_W, WINDOW_H.
wait_for_window() {
    local name=$1 seconds=$2 info
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        if info=$(xwininfo -name "$name" 2>/dev/null) && grep -q 'Map State: IsViewable' <<<"$info"; then
            WINDOW_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
            WINDOW_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
            WINDOW_W=$(awk '/^ *Width:/ {print $2}' <<<"$info")
            WINDOW_H=$(awk '/^ *Height:/ {print $2}' <<<"$info")
            return 0
        fi
        sleep 0.1
    done
    echo "no window named '$name' within ${seconds} s" >&2
    return 1
}

# grab_client OUT: the window's client area as it is on the X screen now.
grab_client() {
    import -window root -crop "${WINDOW_W}x${WINDOW_H}+${WINDOW_X}+${WINDOW_Y}" +repage "$1"
}

# pixel_of FILE X Y: prints "R,G,B" (0 to 255).
pixel_of() {
    local p="p{$2,$3}"
    convert "$1" -format "%[fx:int(255*$p.r+0.5)],%[fx:int(255*$p.g+0.5)],%[fx:int(255*$p.b+0.5)]" info:
}

# count_where FILE X Y W H CONDITION: how many pixels of the box satisfy an ImageMagick fx
# condition on r, g, b (each 0 to 1), e.g. 'r>0.6&&g<0.3&&b<0.3'.
count_where() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fx "($6)?1:0" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# wait_for_pixel X Y R,G,B SECONDS OUT [LOCATE]: grabs the client area into OUT until the pixel
# has that colour, running LOCATE (a command that finds the client area anew) before each grab.
# Fails, keeping the last picture in OUT, when it never does.
wait_for_pixel() {
    local x=$1 y=$2 want=$3 seconds=$4 out=$5 locate=${6:-} seen
    local deadline=$((SECONDS + seconds))
    while :; do
        if [[ -n "$locate" ]]; then
            "$locate" || true
        fi
        grab_client "$out"
        seen=$(pixel_of "$out" "$x" "$y")
        if [[ "$seen" == "$want" ]]; then
            return 0
        fi
        if ((SECONDS >= deadline)); then
            echo "pixel ($x, $y) is $seen, expected $want, after ${seconds} s" >&2
            return 1
        fi
        sleep 0.1
    done
}

# expect_pixel FILE X Y R,G,B WHAT
expect_pixel() {
    local seen
    seen=$(pixel_of "$1" "$2" "$3")
    if [[ "$seen" != "$4" ]]; then
        echo "FAIL: $5: pixel ($2, $3) is $seen, expected $4" >&2
        FAILURES=$((FAILURES + 1))
    fi
}

# expect_over_grabs OUT GRABS CHECK...: Wine hands a window's picture to X now and then while
# a frame is drawn, so one grab may show a cell filled and its glyph not yet drawn, or the
# paddle between its erase and its redraw. Grabs the client area into OUT at least GRABS times,
# and for at least 15 s (a loaded machine can stop vod.exe for seconds between the two), and
# runs each CHECK (a function taking the picture's file, failing through FAILURES) on each grab
# until it has passed once; a check that never passes counts as one failure, with its message.
expect_over_grabs() {
    local out=$1 grabs=$2
    shift 2
    local -a pending=("$@")
    local grab check before deadline=$((SECONDS + 15))
    for ((grab = 1; (grab <= grabs || SECONDS < deadline) && ${#pending[@]} > 0; ++grab)); do
        grab_client "$out"
        local -a still=()
        for check in "${pending[@]}"; do
            before=$FAILURES
            if "$check" "$out" 2>"$WORK/$check.err" && ((FAILURES == before)); then
                continue
            fi
            FAILURES=$before
            still+=("$check")
        done
        pending=("${still[@]}")
        ((${#pending[@]} == 0)) || sleep 0.05
    done
    for check in "${pending[@]}"; do
        cat "$WORK/$check.err" >&2
        echo "FAIL: $check: not seen in $((grab - 1)) grabs" >&2
        FAILURES=$((FAILURES + 1))
    done
}

# is_ramp FILE X Y: the pixel is in one of the bricks' ramp colours (255 - k, 205, 255 - k).
is_ramp() {
    local r g b
    IFS=, read -r r g b <<<"$(pixel_of "$1" "$2" "$3")"
    ((g == 205 && r == b && r >= 25))
}

# expect_at_least FILE X Y W H CONDITION MINIMUM WHAT
expect_at_least() {
    local count
    count=$(count_where "$1" "$2" "$3" "$4" "$5" "$6")
    if ((count < $7)); then
        echo "FAIL: $8: $count pixels in ${4}x${5}+${2}+${3} match '$6', expected >= $7" >&2
        FAILURES=$((FAILURES + 1))
    fi
}

# expect_glyph FILE X Y W H CONDITION WHAT: the pixels that match form a glyph: enough of them,
# and not the hollow box a font without the character draws (whose top row and left column
# are solid).
expect_glyph() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 condition=$6 what=$7
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -fx "($condition)?1:0" "$WORK/glyph.png"
    local count box
    count=$(convert "$WORK/glyph.png" -format '%[fx:int(mean*w*h+0.5)]' info:)
    if ((count < 300)); then
        echo "FAIL: $what: only $count glyph pixels in ${w}x${h}+${x}+${y}" >&2
        FAILURES=$((FAILURES + 1))
        return
    fi
    box=$(convert "$WORK/glyph.png" -format '%@' info:)
    local bw bh bx by
    IFS='x+' read -r bw bh bx by <<<"$box"
    local top left
    top=$(convert "$WORK/glyph.png" -crop "${bw}x1+${bx}+${by}" +repage -format '%[fx:mean]' info:)
    left=$(convert "$WORK/glyph.png" -crop "1x${bh}+${bx}+${by}" +repage -format '%[fx:mean]' info:)
    if awk -v t="$top" -v l="$left" 'BEGIN { exit !(t > 0.8 && l > 0.8) }'; then
        echo "FAIL: $what: the glyph is a hollow box ($box), the font lacks the character" >&2
        FAILURES=$((FAILURES + 1))
    fi
    if ((bw < 40 || bh < 40)); then
        echo "FAIL: $what: glyph only ${bw}x${bh}, expected a 100-pixel character" >&2
        FAILURES=$((FAILURES + 1))
    fi
}

# expect_title_screen FILE: the SDL host's title, pixel for pixel: the three coloured glyphs of
# the heading and the first line of the rules.
expect_title_screen() {
    expect_at_least "$1" 200 100 100 100 'r>0.9&&g<0.25&&b<0.25' 400 "red glyph"
    expect_at_least "$1" 350 100 100 100 'g>0.9&&r<0.25&&b<0.25' 400 "green glyph"
    expect_at_least "$1" 500 100 100 100 'b>0.9&&r<0.25&&g<0.25' 400 "blue glyph"
    expect_at_least "$1" 150 300 500 16 'r>0.8&&g>0.8&&b>0.8' 50 "first rule line"
}

# expect_play_screen FILE: an early play frame: the last brick in a ramp colour (the ramp
# re-flows when a brick is gone) and the paddle.
expect_play_screen() {
    if ! is_ramp "$1" 680 255; then
        echo "FAIL: the last brick is not in a ramp colour" >&2
        FAILURES=$((FAILURES + 1))
    fi
    expect_pixel "$1" 390 565 150,150,255 "paddle"
}
