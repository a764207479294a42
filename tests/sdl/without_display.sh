#!/usr/bin/env bash
# Runs a program of the SDL host with no display to open a window on: it must fail at once with a
# non-zero status and exactly one line on stderr that says why. With no display variable at all
# the line names DISPLAY; with WAYLAND_DISPLAY naming a socket where no compositor listens (with
# and without XDG_RUNTIME_DIR, whose absence the Wayland library would complain of in a line of
# its own), it names Wayland and that socket, never X11 alone.
set -u
program=$1
stderr_file=$(mktemp)
runtime_dir=$(mktemp -d)
trap 'rm -f "$stderr_file"; rm -rf "$runtime_dir"' EXIT
failures=0

# expect_prompt_failure PATTERN ENV...: one run with the environment given, no display otherwise.
expect_prompt_failure() {
    local pattern=$1
    shift
    local start status elapsed_ms
    start=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$@" \
        timeout 20 "$program" 2>"$stderr_file" </dev/null
    status=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    echo "$* exit status $status after $elapsed_ms ms; stderr:"
    cat "$stderr_file"
    if [[ $status -eq 0 || $status -eq 124 ]]; then
        echo "FAIL: expected a non-zero status from a prompt failure"
        failures=$((failures + 1))
    fi
    if [[ $(wc -l <"$stderr_file") -ne 1 ]] || ! grep -q "^vod: .*$pattern" "$stderr_file"; then
        echo "FAIL: expected one line \"vod: ...$pattern...\" on stderr"
        failures=$((failures + 1))
    fi
}

expect_prompt_failure 'DISPLAY'
for runtime in "" "XDG_RUNTIME_DIR=$runtime_dir"; do
    # shellcheck disable=SC2086 # no word at all for the first
    expect_prompt_failure 'Wayland compositor.*WAYLAND_DISPLAY=vod-no-such-socket' \
        WAYLAND_DISPLAY=vod-no-such-socket $runtime
done
exit $((failures > 0))
