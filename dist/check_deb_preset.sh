#!/usr/bin/env bash
# The deb preset, which README's install section uses, configures on a machine that has only what
# building and playing needs: without GoogleTest and Google Benchmark (hidden from CMake here),
# with no test or benchmark, and with Debian's hardening flags, as the release build has them.
#
#   check_deb_preset.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

tree=$WORK/deb
if ! (cd "$source_dir" && cmake --preset deb -B "$tree" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON) >"$WORK/configure.log" 2>&1; then
    cat "$WORK/configure.log" >&2
    fail "the deb preset does not configure without the test packages"
    exit 1
fi
[[ ! -e "$tree/tests" && ! -e "$tree/bench" ]] || fail "the deb preset configures tests or benchmarks"
[[ -f "$tree/CPackConfig.cmake" ]] || fail "the deb preset has no CPack configuration"
# Where dpkg-buildflags is (it comes with the tool chain), the flags its hardening gives.
if command -v dpkg-buildflags >/dev/null; then
    for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2; do
        grep -q -- "$flag" "$tree/compile_commands.json" || fail "vod is compiled without $flag"
    done
    grep -q -- '-Wl,-z,relro -Wl,-z,now' "$tree/build.ninja" || fail "vod is linked without -z now"
fi

exit $((FAILURES > 0))
