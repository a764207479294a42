#!/usr/bin/env bash
# vod.exe as Windows loads it: a 32-bit GUI-subsystem program that imports Windows' own DLLs
# only, among them the window manager, GDI and the multimedia library it draws and plays with.
#
#   windows_exe.sh VOD_EXE OBJDUMP      exits 77 (skipped) when either is missing
set -euo pipefail
vod_exe=${1:-}
objdump=${2:-}
if [[ -z "$vod_exe" || ! -f "$vod_exe" ]]; then
    echo "vod.exe not built (set VOD_WINDOWS_EXE to its path): skipped"
    exit 77
fi
if [[ -z "$objdump" ]] || ! command -v "$objdump" >/dev/null; then
    echo "no mingw-w64 objdump: skipped"
    exit 77
fi

headers=$("$objdump" -p "$vod_exe")
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit x86 PE file"
grep -Eq '^Magic[[:space:]]+010b' <<<"$headers" || fail "not PE32"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "not the Windows GUI subsystem"

mapfile -t dlls < <(awk '/DLL Name:/ {print toupper($3)}' <<<"$headers" | sort -u)
echo "imports: ${dlls[*]}"
for dll in "${dlls[@]}"; do
    case "$dll" in
    KERNEL32.DLL | USER32.DLL | GDI32.DLL | WINMM.DLL | MSVCRT.DLL) ;;
    *) fail "imports $dll, which Windows does not ship" ;;
    esac
done
for dll in USER32.DLL GDI32.DLL WINMM.DLL; do
    printf '%s\n' "${dlls[@]}" | grep -qx "$dll" || fail "does not import $dll"
done
((failures == 0))
