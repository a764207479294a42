#!/usr/bin/env bash
# Makes (or removes) a Wine prefix that the vod.exe tests of one test run start from: a fresh
# prefix in the default locale (code page 1252) or in a Chinese one (code page 936), with Chinese
# TrueType fonts in its Fonts folder: a Kai face, and a sans that a font mapper asked only for the
# character set may pick instead.
#
#   wine_prefix.sh create TEMPLATE_DIR [ACP]   ACP: 1252 (the default) or 936
#   wine_prefix.sh remove TEMPLATE_DIR
#   wine_prefix.sh clone TEMPLATE_DIR DIR      (used by wine_vod.sh: a private copy for one test)
#   wine_prefix.sh locale TEMPLATE_DIR         prints the environment, one VAR=VALUE a line, that
#                                              Wine runs in the prefix's locale with
# Code page 936 comes from the locale Wine starts in (a registry setting is overwritten by it):
# zh_CN.UTF-8, compiled next to the template, since the machine need not have it.
set -euo pipefail

skip=77

# locale_env TEMPLATE_DIR: the locale variables for Wine in prefixes made from the template.
locale_env() {
    if [[ -d "$1.locale" ]]; then
        printf '%s\n' "LOCPATH=$1.locale" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
    else
        echo LC_ALL=C
    fi
}

wine_env() {
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
    unset DISPLAY WAYLAND_DISPLAY
}

# chinese_fonts: the font files to give the prefix, the Kai face's first.
chinese_fonts() {
    local family file found=1
    for family in "AR PL UKai CN" "WenQuanYi Zen Hei"; do
        file=$(fc-list "$family" file | head -n1 | sed 's/: *$//')
        if [[ -n "$file" && -f "$file" ]]; then
            echo "$file"
            found=0
        fi
    done
    return $found
}

case "${1:-}" in
create)
    template=$2
    acp=${3:-1252}
    if ! command -v wine >/dev/null || ! command -v wineboot >/dev/null; then
        echo "wine is not installed" >&2
        exit $skip
    fi
    rm -rf "$template" "$template.locale"
    mkdir -p "$template"
    case "$acp" in
    1252) ;;
    936)
        mkdir -p "$template.locale"
        if ! localedef -i zh_CN -f UTF-8 "$template.locale/zh_CN.UTF-8"; then
            echo "localedef could not make zh_CN.UTF-8 (it needs the locales package)" >&2
            exit 1
        fi
        ;;
    *)
        echo "code page $acp is not one the tests know (1252 or 936)" >&2
        exit 2
        ;;
    esac
    wine_env
    export WINEPREFIX=$template
    # Only Wine runs in the prefix's locale.
    mapfile -t wine_locale < <(locale_env "$template")
    start=$SECONDS
    env "${wine_locale[@]}" wineboot -i >"$template.log" 2>&1 || {
        cat "$template.log" >&2
        exit 1
    }
    # The prefix's registry reaches its files when the server ends.
    wineserver -w
    fonts=$(chinese_fonts) || {
        echo "no Chinese TrueType font installed (fonts-arphic-ukai or fonts-wqy-zenhei)" >&2
        exit 1
    }
    names=""
    while read -r font; do
        cp "$font" "$template/drive_c/windows/Fonts/"
        names+=" $(basename "$font")"
    done <<<"$fonts"
    echo "prefix for code page $acp ready in $((SECONDS - start)) s with$names"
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
locale)
    locale_env "$2"
    ;;
remove)
    rm -rf "$2" "$2.log" "$2.locale"
    ;;
*)
    echo "usage: $0 create TEMPLATE_DIR [ACP] | remove|locale TEMPLATE_DIR | clone TEMPLATE_DIR DIR" >&2
    exit 2
    ;;
esac
