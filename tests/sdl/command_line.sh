#!/usr/bin/env bash
# vod's command line as a shell sees it, with no display at all: --help and --version answer on
# standard output with status 0 and open no window, or status 1 with one line when standard
# output is full; anything wrong gets a line naming it and the usage line on standard error and
# status 2, and a recording that --replay cannot play one line and status 2.
#
#   command_line.sh VOD
set -euo pipefail

vod=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# run ARGS...: runs vod without a display, into $WORK/out and $WORK/err, status in STATUS.
run() {
    STATUS=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$vod" "$@" >"$WORK/out" 2>"$WORK/err" ||
        STATUS=$?
}

run --help
((STATUS == 0)) || fail "--help: status $STATUS"
head -n1 "$WORK/out" | grep -q '^usage: vod ' || fail "--help: no usage line on stdout"
for option in --fullscreen --mute --scale --record --replay; do
    grep -q -- "$option" "$WORK/out" || fail "--help does not explain $option"
done
# And the host's own keys, which the game's title does not list.
for key in "P or Pause" "M turns the sound" "Alt+Enter"; do
    grep -q -- "$key" "$WORK/out" || fail "--help does not name the key $key"
done
[[ ! -s "$WORK/err" ]] || fail "--help wrote to stderr: $(cat "$WORK/err")"

run --version
((STATUS == 0)) || fail "--version: status $STATUS"
grep -qE '^vod [0-9]+\.[0-9]+\.[0-9]+$' "$WORK/out" || fail "--version: $(cat "$WORK/out")"
[[ ! -s "$WORK/err" ]] || fail "--version wrote to stderr: $(cat "$WORK/err")"

for arguments in "--bogus" "--scale" "--scale 0" "--fullscreen extra" "--help -x" "--record" \
    "--replay a --record b"; do
    # shellcheck disable=SC2086 # each case is a word list
    run $arguments
    ((STATUS == 2)) || fail "'$arguments': status $STATUS, expected 2"
    [[ ! -s "$WORK/out" ]] || fail "'$arguments' wrote to stdout"
    lines=$(wc -l <"$WORK/err")
    if ((lines != 2)) || ! head -n1 "$WORK/err" | grep -q '^vod: ' ||
        ! tail -n1 "$WORK/err" | grep -q '^usage: vod '; then
        fail "'$arguments': expected the problem and the usage line on stderr, got: $(cat "$WORK/err")"
    fi
done

# A recording that cannot be replayed is refused before any window: one line, status 2.
mkfifo "$WORK/pipe"
printf 'vod-recording 1\nstart-tick 5\n3 key-down 2' >"$WORK/truncated.vodrec"
printf 'vod-recording 9\n' >"$WORK/version.vodrec"
for case in "$WORK/missing:No such file" "$WORK/pipe:a named pipe" \
    "$WORK/truncated.vodrec:truncated" "$WORK/version.vodrec:version 9"; do
    run --replay "${case%%:*}"
    ((STATUS == 2)) || fail "--replay ${case%%:*}: status $STATUS, expected 2"
    if (($(wc -l <"$WORK/err") != 1)) ||
        ! grep -q "^vod: cannot replay ${case%%:*}: .*${case#*:}" "$WORK/err"; then
        fail "--replay ${case%%:*}: expected one line on stderr, got: $(cat "$WORK/err")"
    fi
done

# A help or version that cannot be written is an error, as it is for any command.
for option in --help --version; do
    STATUS=0
    env -u DISPLAY "$vod" "$option" >/dev/full 2>"$WORK/err" || STATUS=$?
    ((STATUS == 1)) || fail "$option >/dev/full: status $STATUS, expected 1"
    if (($(wc -l <"$WORK/err") != 1)) || ! grep -q '^vod: cannot write the ' "$WORK/err"; then
        fail "$option >/dev/full: expected one line on stderr, got: $(cat "$WORK/err")"
    fi
done

if ((FAILURES > 0)); then
    exit 1
fi
echo "command line: all cases passed"
