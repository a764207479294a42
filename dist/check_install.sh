#!/usr/bin/env bash
# Installs a built tree into a fresh prefix and checks what a desktop needs to list and start
# the game: the program, its menu entry and its 32 x 32 icon.
#
#   check_install.sh BUILD_DIR
set -euo pipefail

build=$1
BUILD=$build
# shellcheck source=package_check.sh
source "$(dirname "$0")/package_check.sh"

prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log"

expected=(
    bin/vod
    share/applications/vod.desktop
    share/icons/hicolor/32x32/apps/vod.png
    share/doc/vod/README.md
)
for file in "${expected[@]}"; do
    [[ -f "$prefix/$file" ]] || fail "$file was not installed"
done
[[ -x "$prefix/bin/vod" ]] || fail "bin/vod is not executable"
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort |
    grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[[ -z "$unexpected" ]] || fail "installed files nobody asked for: $unexpected"

# The menu entry: the keys a desktop reads to list and start it.
entry="$prefix/share/applications/vod.desktop"
if [[ -f "$entry" ]]; then
    [[ "$(head -n1 "$entry")" == "[Desktop Entry]" ]] || fail "vod.desktop has no [Desktop Entry]"
    for line in Type=Application Name=vod Exec=vod Icon=vod Terminal=false; do
        grep -qxF "$line" "$entry" || fail "vod.desktop lacks $line"
    done
    grep -qx 'Categories=.*Game;.*' "$entry" || fail "vod.desktop is not in the Game category"
fi

# The icon: a PNG whose header says 32 x 32, with an alpha channel so the corners stay clear.
icon="$prefix/share/icons/hicolor/32x32/apps/vod.png"
if [[ -f "$icon" ]]; then
    header=$(od -An -tx1 -j0 -N26 "$icon" | tr -d ' \n')
    [[ "${header:0:16}" == "89504e470d0a1a0a" ]] || fail "vod.png is not a PNG"
    [[ "${header:32:16}" == "0000002000000020" ]] || fail "vod.png is not 32 x 32 (${header:32:16})"
    [[ "${header:50:2}" == "06" ]] || fail "vod.png has no alpha channel"
fi

# The installed program runs: without a display it says so in one line and fails.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/vod" >/dev/null \
    2>"$WORK/stderr.txt" || status=$?
((status != 0)) || fail "the installed vod exited 0 without a display"
[[ $(wc -l <"$WORK/stderr.txt") -eq 1 ]] || fail "the installed vod said: $(cat "$WORK/stderr.txt")"

exit $((FAILURES > 0))
