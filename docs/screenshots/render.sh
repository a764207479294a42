#!/usr/bin/env bash
# Renders the README's screenshots (title, play, win, lose) with vod-headless into this folder.
#
#   docs/screenshots/render.sh [VOD_HEADLESS]   (default: build/release/shell/vod-headless)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
headless=${1:-$repo/build/release/shell/vod-headless}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# render SCRIPT STATUS SHOT...: one scripted game, which must end with STATUS.
render() {
    local script=$1 expected=$2 status=0
    shift 2
    "$headless" --script "$here/$script" --out "$work" --start-tick 9 --max-ms 60000 || status=$?
    if ((status != expected)); then
        echo "$script: exit status $status, expected $expected" >&2
        exit 1
    fi
    for shot in "$@"; do
        cp "$work/$shot.png" "$here/$shot.png"
    done
}

render win.script 112 title play win
render lose.script 113 lose
echo "rendered title.png play.png win.png lose.png in docs/screenshots"
