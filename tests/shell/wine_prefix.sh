#!/usr/bin/env bash
# Makes (or removes) the Wine prefix that the vod.exe tests of one test run start from: a fresh
# prefix in the default locale (code page 1252) with one Chinese TrueType font in its Fonts folder.
#
#   wine_prefix.sh create TEMPLATE_DIR    wine_prefix.sh remove TEMPLATE_DIR
#   wine_prefix.sh clone TEMPLATE_DIR DIR (used by wine_vod.sh: a private copy for one test)
set -euo pipefail

skip=77

wine_env() {
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
    unset DISPLAY WAYLAND_DISPLAY
}

chinese_font() {
    local family file
    for family in "AR PL UKai CN" "WenQuanYi Zen Hei" "AR PL UMing CN"; do
        file=$(fc-list "$family" file | head -n1 | sed 's/: *$//')
        if [[ -n "$file" && -f "$file" ]]; then
            echo "$file"
            return 0
        fi
    done
    return 1
}

case "${1:-}" in
create)
    template=$2
    if ! command -v wine >/dev/null || ! command -v wineboot >/dev/null; then
        echo "wine is not installed" >&2
        exit $skip
    fi
    rm -rf "$template"
    mkdir -p "$template"
    wine_env
    export WINEPREFIX=$template
    start=$SECONDS
    wineboot -i >"$template.log" 2>&1 || {
        cat "$template.log" >&2
        exit 1
    }
    # The prefix's registry reaches its files when the server ends.
    wineserver -w
    font=$(chinese_font) || {
        echo "no Chinese TrueType font installed (fonts-arphic-ukai or fonts-wqy-zenhei)" >&2
        exit 1
    }
    cp "$font" "$template/drive_c/windows/Fonts/"
    echo "prefix ready in $((SECONDS - start)) s with $(basename "$font")"
    ;;
clone)
    template=$2
    dir=$3
    if [[ ! -f "$template/system.reg" ]]; then
        echo "no Wine prefix at $template" >&2
        exit 1
    fi
    mkdir -p "$dir"
    system32=drive_c/windows/system32
    tar -C "$template" --exclude="./$system32" -cf - . | tar -C "$dir" -xf -
    # The system DLLs, nearly all of the prefix's half gigabyte, are only ever read: link them
    # where the file system allows it.
    cp -al "$template/$system32" "$dir/$system32" 2>/dev/null ||
        cp -a "$template/$system32" "$dir/$system32"
    ;;
remove)
    rm -rf "$2" "$2.log"
    ;;
*)
    echo "usage: $0 create|remove TEMPLATE_DIR | clone TEMPLATE_DIR DIR" >&2
    exit 2
    ;;
esac
