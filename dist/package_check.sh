# Shared by the package checks, sourced with BUILD set: a private WORK directory, fail(), and the
# build's install_manifest.txt put back on exit, since every install (cpack's too) rewrites it.
# shellcheck shell=bash

WORK=$(mktemp -d)
manifest="$BUILD/install_manifest.txt"
if [[ -f "$manifest" ]]; then
    cp "$manifest" "$WORK/manifest.txt"
fi
restore() {
    if [[ -f "$WORK/manifest.txt" ]]; then
        cp "$WORK/manifest.txt" "$manifest"
    else
        rm -f "$manifest"
    fi
    rm -rf "$WORK"
}
trap restore EXIT
FAILURES=0
fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}
