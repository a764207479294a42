#!/usr/bin/env bash
# vod on a Wayland compositor with no seat (Weston's headless backend), and no X display: it
# must not start SDL's Wayland driver, which crashes without a seat, but fail at once with
# status 1 and one line on stderr that says why. Both ways to the driver: SDL_VIDEODRIVER, and
# vod's own search of the drivers.
set -euo pipefail

vod=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vod-no-seat.XXXXXX")
# shellcheck source=../private_weston.sh
source "$(dirname "$0")/../private_weston.sh"
trap 'stop_wayland; rm -rf "$WORK"' EXIT

start_wayland --headless
failures=0
for driver in wayland ""; do
    status=0
    env -u DISPLAY ${driver:+SDL_VIDEODRIVER=$driver} SDL_AUDIODRIVER=dummy timeout 20 "$vod" \
        2>"$WORK/stderr" </dev/null || status=$?
    echo "SDL_VIDEODRIVER=${driver:-(unset)}: exit status $status; stderr:"
    cat "$WORK/stderr"
    if ((status != 1)); then
        echo "FAIL: expected status 1"
        failures=$((failures + 1))
    fi
    if [[ $(wc -l <"$WORK/stderr") -ne 1 ]] || ! grep -q '^vod: .*no seat' "$WORK/stderr"; then
        echo "FAIL: expected one line \"vod: ...\" saying the compositor has no seat"
        failures=$((failures + 1))
    fi
done
((failures == 0))
