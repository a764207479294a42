#!/usr/bin/env bash
# Builds the .deb with CPack from a built tree and checks its contents and its control data.
#
#   check_deb.sh BUILD_DIR
set -euo pipefail

build=$1
BUILD=$build
# shellcheck source=package_check.sh
source "$(dirname "$0")/package_check.sh"

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$WORK" >"$WORK/cpack.log" 2>&1; then
    cat "$WORK/cpack.log" >&2
    exit 1
fi
debs=("$WORK"/vod-*-linux.deb)
if [[ ${#debs[@]} -ne 1 || ! -f "${debs[0]}" ]]; then
    fail "cpack made no vod .deb"
    ls -l "$WORK" >&2
    exit 1
fi
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/vod ./usr/share/applications/vod.desktop \
    ./usr/share/icons/hicolor/32x32/apps/vod.png ./usr/share/doc/vod/README.md; do
    grep -qxF "$file" <<<"$contents" || fail "the .deb lacks $file"
done

[[ "$(dpkg-deb -f "$deb" Package)" == vod ]] || fail "the package is not called vod"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libfontconfig libfreetype; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done

exit $((FAILURES > 0))
