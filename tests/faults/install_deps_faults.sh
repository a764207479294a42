#!/usr/bin/env bash
# scripts/install-deps as a new user meets it, against stand-ins for id, dpkg, dpkg-query, sudo
# and apt-get: without root and without sudo it says in one line how to go on and fails; through
# sudo, which clears the environment as the real one does, and as root, apt-get is told that no
# one is there to answer its questions; with nothing missing it does nothing.
#
#   install_deps_faults.sh INSTALL_DEPS
set -euo pipefail

install_deps=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# The stand-ins, and the few real tools the script uses, alone on PATH.
stubs=$WORK/bin
mkdir "$stubs"
for tool in grep env; do
    ln -s "$(command -v "$tool")" "$stubs/$tool"
done
cat >"$stubs/id" <<'STUB'
#!/bin/bash
echo "$STUB_UID"
STUB
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/bash
[[ -n "${STUB_INSTALLED:-}" ]] && printf 'install ok installed'
STUB
cat >"$stubs/dpkg" <<'STUB'
#!/bin/bash
echo "dpkg $*" >>"$STUB_LOG"
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $1" >>"$STUB_LOG"
STUB
sudo_stub=$WORK/sudo
cat >"$sudo_stub" <<'STUB'
#!/bin/bash
# As sudo's env_reset: the command gets a fresh environment, with PATH and the test's log only.
exec /usr/bin/env -i PATH="$PATH" STUB_LOG="$STUB_LOG" "$@"
STUB
chmod +x "$stubs"/* "$sudo_stub"

# run NAME UID SUDO(yes/no) [ENV...]: runs install-deps --play; sets STATUS, OUT, ERR, LOG.
run() {
    local name=$1 uid=$2 with_sudo=$3
    shift 3
    rm -f "$stubs/sudo"
    [[ "$with_sudo" == yes ]] && ln -s "$sudo_stub" "$stubs/sudo"
    STATUS=0
    env -i PATH="$stubs" STUB_UID="$uid" STUB_LOG="$WORK/$name.log" "$@" \
        "$BASH" "$install_deps" --play >"$WORK/$name.out" 2>"$WORK/$name.err" || STATUS=$?
    touch "$WORK/$name.log"
    OUT=$(cat "$WORK/$name.out") ERR=$(cat "$WORK/$name.err") LOG=$(cat "$WORK/$name.log")
}

run no-sudo 1000 no
if ((STATUS == 0)) || [[ $(wc -l <"$WORK/no-sudo.err") != 1 ]] || [[ "$ERR" != *root* ]] ||
    [[ "$ERR" != *"install sudo"* ]] || [[ "$ERR" != *libsdl2-dev* ]] || [[ -n "$LOG" ]]; then
    fail "no root, no sudo: status $STATUS, expected a failure with one line naming root, sudo and the packages; stderr: $ERR; ran: $LOG"
fi

for how in "through-sudo 1000 yes" "as-root 0 no"; do
    read -r name uid with_sudo <<<"$how"
    run "$name" "$uid" "$with_sudo"
    ((STATUS == 0)) || fail "$name: status $STATUS: $ERR"
    grep -qx 'apt-get DEBIAN_FRONTEND=noninteractive install' <<<"$LOG" ||
        fail "$name: apt-get install did not get DEBIAN_FRONTEND=noninteractive: $LOG"
done

run nothing-missing 1000 no STUB_INSTALLED=1
if ((STATUS != 0)) || [[ -n "$OUT$ERR$LOG" ]]; then
    fail "nothing missing: status $STATUS, output $OUT$ERR, ran $LOG"
fi

if ((FAILURES > 0)); then
    exit 1
fi
echo "install-deps: all cases passed"
