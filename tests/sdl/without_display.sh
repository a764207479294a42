#!/usr/bin/env bash
# Runs a program of the SDL host with no display to open a window on: it must fail at once with a
# non-zero status and exactly one line on stderr that says why.
set -u
program=$1
stderr_file=$(mktemp)
trap 'rm -f "$stderr_file"' EXIT

start=$(date +%s%N)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$program" 2>"$stderr_file" </dev/null
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "exit status $status after $elapsed_ms ms; stderr:"
cat "$stderr_file"

if [[ $status -eq 0 || $status -eq 124 ]]; then
    echo "FAIL: expected a non-zero status from a prompt failure"
    exit 1
fi
if [[ $(wc -l <"$stderr_file") -ne 1 ]] || ! grep -q '^vod: .*DISPLAY' "$stderr_file"; then
    echo "FAIL: expected one line \"vod: ...\" naming DISPLAY on stderr"
    exit 1
fi
