#!/usr/bin/env bash
# Renders the README's screenshots of vod.exe under Wine into this folder: the title and play in
# a window at 1x (800 x 600 of client) and at 1.5x (--scale 1.5, 1200 x 900), and fullscreen on a
# 1920 x 1080 screen (--fullscreen), each grabbed from a private Xvfb with openbox as the window
# manager, in a fresh prefix with the Chinese fonts the Wine tests give theirs.
#
#   docs/screenshots/windows/render.sh [VOD_EXE]   (default: build/windows/shell/vod.exe)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
vod_exe=${1:-$repo/build/windows/shell/vod.exe}
WORK=$(mktemp -d)
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
pids=()
cleanup() {
    set +e
    wineserver -k 2>/dev/null
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
        kill "${pids[i]}" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

"$repo/tests/shell/wine_prefix.sh" create "$WORK/template" >/dev/null
"$repo/tests/shell/wine_prefix.sh" clone "$WORK/template" "$WINEPREFIX"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$WORK/display.txt" \
    >/dev/null 2>&1 &
pids+=($!)
until [[ -s "$WORK/display.txt" ]]; do sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display.txt")"
openbox --sm-disable --startup "touch $WORK/wm-ready" >/dev/null 2>&1 &
pids+=($!)
until [[ -e "$WORK/wm-ready" ]]; do sleep 0.05; done

# window: the game's X window, its client area.
window() { xdotool search --onlyvisible --name '^vod$' 2>/dev/null | head -n1; }

# shoot NAME ARGS...: vod.exe with ARGS; its title as NAME-title.png, then a second of play (the
# paddle moved a little) as NAME-play.png.
shoot() {
    local name=$1 id=""
    shift
    wine "$vod_exe" "$@" >/dev/null 2>&1 &
    local vod=$!
    for ((tries = 0; tries < 300 && ${#id} == 0; ++tries)); do
        sleep 0.1
        id=$(window || true)
    done
    xdotool windowactivate --sync "$id" 2>/dev/null || true
    # The prompt blinks with the clock: a grab where it shows.
    sleep 2.2
    import -window "$id" "$here/$name-title.png"
    xdotool keydown Return
    sleep 0.2
    xdotool keyup Return
    xdotool keydown Left
    sleep 0.6
    xdotool keyup Left
    sleep 0.4
    import -window "$id" "$here/$name-play.png"
    xdotool key Escape
    wait "$vod" || true
}

shoot window-1x
shoot window-1.5x --scale 1.5
shoot fullscreen --fullscreen
ls -l "$here"/*.png
