#!/usr/bin/env bash
# The browser's font table draws what the native fonts draw: vod-headless and its copy built on
# the table play the same scripts, and every snapshot must be byte for byte the same.
# Usage: font_table_matches.sh VOD_HEADLESS VOD_HEADLESS_FONT_TABLE
set -euo pipefail
native=$1
table=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every screen and every font: the first title frame (glyphs on white cells), the settled title
# with the prompt shown and hidden, play with the score line and a miss, the win and lose screens.
cat >"$work/win.script" <<'SCRIPT'
0 shot title_first
5500 shot title_prompt
6500 shot title_no_prompt
7000 tap RETURN
7500 shot play_start
7600 tap F3
12000 shot play_later
15000 shot play_miss
20000 shot play_late
20100 tap F1
20500 shot win
SCRIPT
cat >"$work/lose.script" <<'SCRIPT'
1000 tap RETURN
1500 tap F2
2000 shot lose
SCRIPT

status=0
for script in win lose; do
    for build in native table; do
        mkdir -p "$work/$build-$script"
        program=$native
        [[ $build == table ]] && program=$table
        "$program" --script "$work/$script.script" --out "$work/$build-$script" \
            --max-ms 60000 >/dev/null || true
    done
    for shot in "$work/native-$script"/*.png; do
        name=$(basename "$shot")
        if ! cmp -s "$shot" "$work/table-$script/$name"; then
            echo "font table: $name differs from the native fonts' frame" >&2
            status=1
        fi
    done
    count=$(find "$work/native-$script" -name '*.png' | wc -l)
    if ((count == 0)); then
        echo "font table: vod-headless wrote no snapshots for $script" >&2
        status=1
    fi
done
exit $status
