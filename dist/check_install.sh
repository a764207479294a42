#!/usr/bin/env bash
# Installs a built tree into a fresh prefix and checks what a desktop needs to list and start
# the game: the program, its menu entry, its metadata and its icons at every size.
#
#   check_install.sh BUILD_DIR
set -euo pipefail

build=$1
BUILD=$build
# shellcheck source=package_check.sh
source "$(dirname "$0")/package_check.sh"

prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log"

icon_sizes=(16 24 32 48 64 128 256)
expected=(
    bin/vod
    share/applications/vod.desktop
    share/metainfo/org.vod_game.vod.metainfo.xml
    share/icons/hicolor/scalable/apps/vod.svg
    share/man/man6/vod.6.gz
    share/doc/vod/README.md
    share/doc/vod/copyright
    share/doc/vod/changelog.Debian.gz
)
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/vod.png")
done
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

# The metadata lists the menu entry's categories and keywords, so software centres and menus
# file the game alike.
metainfo="$prefix/share/metainfo/org.vod_game.vod.metainfo.xml"
if [[ -f "$entry" && -f "$metainfo" ]] && command -v xmllint >/dev/null; then
    for key in Categories:category Keywords:keyword; do
        from_entry=$(sed -n "s/^${key%%:*}=//p" "$entry" | tr ';' '\n' | sed '/^$/d' | sort)
        from_metainfo=$(xmllint --xpath "//${key#*:}/text()" "$metainfo" | sort)
        [[ "$from_entry" == "$from_metainfo" ]] ||
            fail "${key%%:*} differ: vod.desktop has $(tr "\n" " " <<<"$from_entry"), the metainfo $(tr "\n" " " <<<"$from_metainfo")"
    done
fi

# The icons: PNGs whose headers give their directory's size, with an alpha channel so the corners
# stay clear; and the round ground opaque at the centre, so the glyph never sits on the panel.
for size in "${icon_sizes[@]}"; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vod.png"
    [[ -f "$icon" ]] || continue
    header=$(od -An -tx1 -j0 -N26 "$icon" | tr -d ' \n')
    [[ "${header:0:16}" == "89504e470d0a1a0a" ]] || fail "the $size px icon is not a PNG"
    printf -v want '%08x%08x' "$size" "$size"
    [[ "${header:32:16}" == "$want" ]] || fail "the $size px icon is ${header:32:16}"
    [[ "${header:50:2}" == "06" ]] || fail "the $size px icon has no alpha channel"
    if command -v convert >/dev/null; then
        corner=$(convert "$icon" -format '%[fx:int(255*p{0,0}.a)]' info:)
        centre=$(convert "$icon" -format "%[fx:int(255*p{$((size / 2)),$((size / 4))}.a)]" info:)
        [[ "$corner" == 0 && "$centre" == 255 ]] ||
            fail "the $size px icon's corner alpha is $corner, its ground's $centre"
    fi
done
svg="$prefix/share/icons/hicolor/scalable/apps/vod.svg"
if [[ -f "$svg" ]] && command -v xmllint >/dev/null; then
    xmllint --noout "$svg" || fail "vod.svg is not well-formed"
    [[ $(xmllint --xpath 'count(//*[local-name()="path"])' "$svg") -ge 1 ]] ||
        fail "vod.svg has no glyph outline"
fi

# The manual page reads right whatever the locale, with no warning: the pause sign's Chinese in
# its characters on a UTF-8 terminal, in pinyin where man writes ASCII (the C locale, root's on a
# fresh system).
page="$prefix/share/man/man6/vod.6.gz"
if [[ -f "$page" ]] && command -v man >/dev/null; then
    for case in "C|\"Zanting / Paused\" (the first word in Chinese characters)" \
        "C.UTF-8|“暂停 / Paused”"; do
        locale=${case%%|*} sign=${case#*|}
        LC_ALL=$locale MANWIDTH=100 man -l "$page" >"$WORK/man.txt" 2>"$WORK/man-errors.txt" ||
            fail "man -l vod.6.gz in the $locale locale failed"
        [[ ! -s "$WORK/man-errors.txt" ]] ||
            fail "man warned in the $locale locale: $(cat "$WORK/man-errors.txt")"
        tr -s ' \n' ' ' <"$WORK/man.txt" | grep -qF "$sign" ||
            fail "the $locale locale's manual page lacks the sign $sign"
    done
else
    echo "man is not installed (scripts/install-deps): the manual page was not read"
fi

# The installed program runs: without a display it says so in one line and fails.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/vod" >/dev/null \
    2>"$WORK/stderr.txt" || status=$?
((status != 0)) || fail "the installed vod exited 0 without a display"
[[ $(wc -l <"$WORK/stderr.txt") -eq 1 ]] || fail "the installed vod said: $(cat "$WORK/stderr.txt")"

exit $((FAILURES > 0))
