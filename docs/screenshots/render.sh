#!/usr/bin/env bash
# Renders the README's screenshots (title, play, win, lose, and the title and play at the sizes
# three windows show the field at) with vod-headless into this folder.
#
#   docs/screenshots/render.sh [VOD_HEADLESS]   (default: build/release/shell/vod-headless)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
headless=${1:-$repo/build/release/shell/vod-headless}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# render SCRIPT STATUS SCALE PREFIX SHOT...: one scripted game at a scale (1: the field's own
# size), which must end with STATUS; its shots go to PREFIXSHOT.png.
render() {
    local script=$1 expected=$2 scale=$3 prefix=$4 status=0
    shift 4
    local scaling=()
    [[ "$scale" == 1 ]] || scaling=(--scale "$scale")
    "$headless" --script "$here/$script" --out "$work" --start-tick 9 --max-ms 60000 \
        "${scaling[@]}" || status=$?
    if ((status != expected)); then
        echo "$script: exit status $status, expected $expected" >&2
        exit 1
    fi
    for shot in "$@"; do
        cp "$work/$shot.png" "$here/$prefix$shot.png"
    done
}

render win.script 112 1 "" title play win
render lose.script 113 1 "" lose
# The field as windows of these sizes show it (between black bars): as large as fits, drawn at
# that size.
mkdir -p "$here/scaling"
for window in 700x500:0.833333 1000x750:1.25 1920x1080:1.8; do
    size=${window%:*}
    render win.script 112 "${window#*:}" "scaling/" title play
    mv "$here/scaling/title.png" "$here/scaling/title-$size.png"
    mv "$here/scaling/play.png" "$here/scaling/play-$size.png"
done
echo "rendered title.png play.png win.png lose.png and scaling/ in docs/screenshots"
