#!/usr/bin/env bash
# One whole scripted game on vod-headless under valgrind: no memory error and no leak of ours.
#
#   valgrind_game.sh VOD_HEADLESS SUPPRESSIONS
set -euo pipefail

vod_headless=$1
suppressions=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Title, play, F1's win screen and the clean-up: every phase of a run, in a few virtual seconds.
printf '%s\n' '50 shot title' '100 down RETURN' '300 up RETURN' '600 down LEFT' '900 up LEFT' \
    '1000 tap F1' '2000 shot win' >"$WORK/script.txt"

readonly valgrind_failed=99
status=0
valgrind --error-exitcode=$valgrind_failed --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --suppressions="$suppressions" --num-callers=30 --log-file="$WORK/valgrind.log" \
    "$vod_headless" --script "$WORK/script.txt" --out "$WORK/out" --trace || status=$?

if ((status == valgrind_failed)); then
    echo "FAIL: valgrind found errors:" >&2
    cat "$WORK/valgrind.log" >&2
    exit 1
fi
# F1's key-down was the last message taken: its code is the exit status.
if ((status != 112)); then
    echo "FAIL: exit status $status under valgrind, expected 112" >&2
    cat "$WORK/valgrind.log" >&2
    exit 1
fi
if ! grep -q 'ERROR SUMMARY: 0 errors' "$WORK/valgrind.log"; then
    echo "FAIL: valgrind's summary is not clean:" >&2
    cat "$WORK/valgrind.log" >&2
    exit 1
fi
