#!/usr/bin/env bash
# The ball's start column for a table of start ticks, as the generator every build shares gives
# it: on vod-headless (--start-tick, the column read from the first ball drawn in play), and,
# given a Win32 program built with mingw-w64 on the same generator and Wine to run it, as
# vod.exe's build of it gives it.
#
#   start_column.sh headless VOD_HEADLESS
#   start_column.sh wine START_COLUMN_EXE      (status 77, skipped, without Wine or the program)
set -euo pipefail

mode=$1
program=${2:-}

# TICK COLUMN lines (start_columns.txt says how they were found).
table=$(grep -v '^#' "$(dirname "$0")/start_columns.txt")

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0

check() {
    local tick=$1 wanted=$2 seen=$3
    if [[ "$seen" != "$wanted" ]]; then
        echo "FAIL: start tick $tick: column $seen, expected $wanted" >&2
        FAILURES=$((FAILURES + 1))
    fi
}

case $mode in
headless)
    printf '0 down RETURN\n100 up RETURN\n200 tap ESCAPE\n' >"$WORK/script"
    while read -r tick column; do
        rm -rf "$WORK/out"
        "$program" --script "$WORK/script" --out "$WORK/out" --trace --start-tick "$tick" ||
            [[ $? == 27 ]] || FAILURES=$((FAILURES + 1))
        # The first ball of play is drawn at its start: its box is 10 pixels wide.
        seen=$(awk '$2 == "ShowCursor" { play = 1 }
                    play && $2 == "Ellipse" { print $3 + 5; exit }' "$WORK/out/trace.log")
        check "$tick" "$column" "$seen"
    done <<<"$table"
    ;;
wine)
    if [[ -z "$program" ]] || ! command -v wine >/dev/null; then
        echo "skipped: no Win32 program or no Wine"
        exit 77
    fi
    export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset DISPLAY
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
    wineboot -i >/dev/null 2>&1
    wineserver -w
    # shellcheck disable=SC2046 # the ticks, one word each
    wine "$program" $(cut -d' ' -f1 <<<"$table") | tr -d '\r' >"$WORK/columns"
    while read -r tick column; do
        check "$tick" "$column" "$(awk -v t="$tick" '$1 == t { print $2 }' "$WORK/columns")"
    done <<<"$table"
    ;;
*)
    echo "usage: start_column.sh headless VOD_HEADLESS | wine START_COLUMN_EXE" >&2
    exit 2
    ;;
esac

if ((FAILURES > 0)); then
    exit 1
fi
echo "start columns: $(wc -l <<<"$table") ticks agree ($mode)"
