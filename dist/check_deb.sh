#!/usr/bin/env bash
# Builds the .deb with CPack from a built tree and checks its files, its control data, that the
# program is stripped, and that lintian finds no error and no warning, and in a release build no
# missing hardening either.
#
#   check_deb.sh BUILD_DIR
set -euo pipefail

BUILD=$1
# shellcheck source=package_check.sh
source "$(dirname "$0")/package_check.sh"

make_deb
echo "$(basename "$DEB"): $(stat -c %s "$DEB") bytes"

expected=(
    usr/games/vod
    usr/share/applications/vod.desktop
    usr/share/metainfo/org.vod_game.vod.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/vod.svg
    usr/share/man/man6/vod.6.gz
    usr/share/doc/vod/README.md
    usr/share/doc/vod/copyright
    usr/share/doc/vod/changelog.Debian.gz
    usr/share/lintian/overrides/vod
)
for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/vod.png")
done
files=$(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./||' | sort)
missing=$(comm -13 <(echo "$files") <(printf '%s\n' "${expected[@]}" | sort))
extra=$(comm -23 <(echo "$files") <(printf '%s\n' "${expected[@]}" | sort))
[[ -z "$missing" ]] || fail "the .deb lacks: $missing"
[[ -z "$extra" ]] || fail "the .deb holds files nobody asked for: $extra"

field() { dpkg-deb -f "$DEB" "$1"; }
[[ "$(field Package)" == vod ]] || fail "the package is not called vod"
[[ "$(field Section)" == games ]] || fail "the package is not in the games section"
[[ "$(field Version)" == *-* ]] || fail "the version has no Debian revision: $(field Version)"
maintainer=$(field Maintainer)
[[ "$maintainer" =~ \<[^@]+@[a-z0-9-]+(\.[a-z0-9-]+)+\>$ && "$maintainer" != *localhost* ]] ||
    fail "the maintainer's address is not a real domain's: $maintainer"
depends=$(field Depends)
for library in libsdl2 libfontconfig libfreetype; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
# A Chinese font, with alternatives; any one of them is enough.
grep -qE '(^|, )fonts-[a-z0-9-]+( \| fonts-[a-z0-9-]+)+(,|$)' <<<"$depends" ||
    fail "the package depends on no Chinese font with alternatives: $depends"

mkdir "$WORK/unpacked"
dpkg-deb -x "$DEB" "$WORK/unpacked"
program="$WORK/unpacked/usr/games/vod"
if [[ -f "$program" ]]; then
    sections=$(readelf -S -W "$program")
    ! grep -qE '\.debug_|\.symtab' <<<"$sections" || fail "usr/games/vod is not stripped"
fi
# The menu entry starts the program where the package puts it.
entry="$WORK/unpacked/usr/share/applications/vod.desktop"
if [[ -f "$entry" ]]; then
    grep -qx 'Exec=/usr/games/vod' "$entry" || fail "vod.desktop starts $(grep '^Exec=' "$entry")"
fi
# The 16-pixel icon is drawn for its size: inside its rim every pixel is ink or ground, not the
# grey of a glyph scaled down, and the ink is a good share of it.
icon16="$WORK/unpacked/usr/share/icons/hicolor/16x16/apps/vod.png"
if [[ -f "$icon16" ]] && command -v convert >/dev/null; then
    read -r inside ink grey < <(convert "$icon16" -alpha off txt:- | awk -F'[ ,:()]+' '
        NR > 1 {
            dx = $1 + 0.5 - 8; dy = $2 + 0.5 - 8
            if (dx * dx + dy * dy < 36) {
                n++; luma = (299 * $4 + 587 * $5 + 114 * $6) / 1000
                if (luma < 80) ink++; else if (luma < 200) grey++
            }
        }
        END { print n, ink + 0, grey + 0 }')
    ((grey * 10 <= inside && ink * 4 >= inside)) ||
        fail "the 16-pixel icon is a smudge: $ink ink and $grey grey of $inside pixels inside its rim"
fi
# The changelog's newest entry is this very version.
changelog="$WORK/unpacked/usr/share/doc/vod/changelog.Debian.gz"
if [[ -f "$changelog" ]]; then
    head=$(zcat "$changelog" | head -n1)
    [[ "$head" == "vod ($(field Version)) "* ]] || fail "changelog.Debian.gz starts: $head"
fi

if command -v lintian >/dev/null; then
    # Every tag lintian shows, information too; errors and warnings fail the test.
    lintian --display-info --tag-display-limit 0 "$DEB" >"$WORK/lintian.txt" 2>&1 || true
    cat "$WORK/lintian.txt"
    if grep -qE '^[EW]: ' "$WORK/lintian.txt"; then
        fail "lintian found errors or warnings"
    fi
    # A release build has Debian's hardening flags (the top CMakeLists.txt); the sanitizer build
    # has not.
    if grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$BUILD/CMakeCache.txt" &&
        grep -q ' hardening-' "$WORK/lintian.txt"; then
        fail "the release build lacks hardening: $(grep ' hardening-' "$WORK/lintian.txt" | paste -sd' ')"
    fi
else
    echo "lintian is not installed (scripts/install-deps): not run"
fi

exit $((FAILURES > 0))
