#!/usr/bin/env bash
# Builds the Windows .zip with CPack from the Windows build and checks what it holds: one folder,
# vod-VERSION, with exactly the stripped vod.exe, its licence and the read-me, the texts with
# Windows line ends; the read-me names the keys, the host's too, and the Chinese font.
#
#   check_zip.sh WINDOWS_BUILD_DIR
set -euo pipefail

BUILD=$1
# shellcheck source=package_check.sh
source "$(dirname "$0")/package_check.sh"

if ! cpack --config "$BUILD/CPackConfig.cmake" -G ZIP -B "$WORK" >"$WORK/cpack.log" 2>&1; then
    cat "$WORK/cpack.log" >&2
    exit 1
fi
zip=("$WORK"/vod-*-win32.zip)
if [[ ! -f "${zip[0]}" ]]; then
    fail "cpack made no vod .zip"
    exit 1
fi
unzip -l "${zip[0]}"
version=$(basename "${zip[0]}" -win32.zip)
version=${version#vod-}
folder=vod-$version
listed=$(unzip -Z1 "${zip[0]}" | grep -v '/$' | sort | tr '\n' ' ')
[[ "$listed" == "$folder/LICENSE.txt $folder/README.txt $folder/vod.exe " ]] ||
    fail "the zip holds: $listed"

mkdir "$WORK/unzipped"
unzip -q "${zip[0]}" -d "$WORK/unzipped"
exe="$WORK/unzipped/$folder/vod.exe"
if [[ -f "$exe" ]]; then
    sections=$(i686-w64-mingw32-objdump -h "$exe")
    ! grep -q '\.debug_' <<<"$sections" || fail "vod.exe in the zip has debugging sections"
    # Stripping must leave the resources (icon, cursor, sounds) alone.
    grep -q '\.rsrc' <<<"$sections" || fail "vod.exe in the zip has no resources"
fi
for text in LICENSE.txt README.txt; do
    file="$WORK/unzipped/$folder/$text"
    [[ -f "$file" ]] || continue
    lines=$(wc -l <"$file")
    crlf=$(grep -c $'\r$' "$file" || true)
    ((lines > 0 && crlf == lines)) || fail "$text has $crlf CRLF line ends in $lines lines"
done
grep -q 'MIT' "$WORK/unzipped/$folder/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
for word in Escape 27 112 113 F11 Alt+Enter Pause 'Game pad' --scale --fullscreen --mute \
    'Chinese font' "$version"; do
    grep -q -- "$word" "$WORK/unzipped/$folder/README.txt" ||
        fail "README.txt does not mention $word"
done

exit $((FAILURES > 0))
