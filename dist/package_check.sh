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

# make_deb: builds the .deb with CPack into WORK and sets DEB to its path.
make_deb() {
    if ! cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK" >"$WORK/cpack.log" 2>&1; then
        cat "$WORK/cpack.log" >&2
        return 1
    fi
    local debs=("$WORK"/vod_*.deb)
    if [[ ${#debs[@]} -ne 1 || ! -f "${debs[0]}" ]]; then
        echo "FAIL: cpack made no vod .deb" >&2
        ls -l "$WORK" >&2
        return 1
    fi
    # shellcheck disable=SC2034 # for the sourcing script
    DEB=${debs[0]}
}
