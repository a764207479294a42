#!/usr/bin/env bash
# Installs the .deb with apt into a fresh Debian 12 root (debootstrap minbase) and checks what a
# player of a new system gets there: a Chinese face for the texts, a program that starts, and a
# menu entry and metadata that validate.
#
#   check_deb_root.sh BUILD_DIR [SCREENSHOT.png]
#
# The bare root is made once from the archive the machine's apt already uses and kept, with the
# packages apt fetched into it, under BUILD_DIR/deb-root-cache (or VOD_DEB_ROOT_CACHE), so only
# the first run downloads much. Every run installs into a new copy of that bare root.
# With SCREENSHOT, the installed game is also shown on a private Xvfb and its title screen saved.
set -euo pipefail

if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: debootstrap and chroot need root"
    exit 77
fi
for tool in debootstrap chroot desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/install-deps)"
        exit 77
    fi
done

BUILD=$1
screenshot=${2:-}
# shellcheck source=package_check.sh
source "$(dirname "$0")/package_check.sh"

# The first archive that serves bookworm itself, from one-line or deb822 sources.
debian_mirror() {
    local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    local file
    for file in "${files[@]}"; do
        [[ -f "$file" ]] || continue
        awk '
            /^[[:space:]]*deb[[:space:]]/ {
                i = 2
                if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                if ($(i + 1) == "bookworm") { print $i; exit }
            }
            /^[[:space:]]*$/ { if (uris != "" && suites ~ /(^| )bookworm( |$)/) { print uris; exit }
                               uris = ""; suites = "" }
            /^URIs:/ { uris = $2 }
            /^Suites:/ { $1 = ""; suites = $0 " " }
            END { if (uris != "" && suites ~ /(^| )bookworm( |$)/) print uris }
        ' "$file" | head -n1
    done | head -n1
}

cache=${VOD_DEB_ROOT_CACHE:-$BUILD/deb-root-cache}
mkdir -p "$cache/archives"
base="$cache/bookworm-minbase.tar"
if [[ ! -f "$base" ]]; then
    mirror=$(debian_mirror)
    if [[ -z "$mirror" ]]; then
        fail "no bookworm archive in the machine's apt sources"
        exit 1
    fi
    echo "making a bookworm minbase root from $mirror (once; kept in $cache)"
    if ! debootstrap --variant=minbase bookworm "$WORK/base" "$mirror" >"$WORK/debootstrap.log" 2>&1; then
        tail -n 30 "$WORK/debootstrap.log" >&2
        fail "debootstrap failed"
        exit 1
    fi
    tar -C "$WORK/base" -cf "$base.part" .
    mv "$base.part" "$base"
    rm -rf "$WORK/base"
fi

make_deb

root="$WORK/root"
mkdir "$root"
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
find "$cache/archives" -name '*.deb' -exec cp -t "$root/var/cache/apt/archives" {} +
cp "$DEB" "$root/vod.deb"
before=$(chroot "$root" dpkg-query -W -f="\${Package}\n" | wc -l)
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games LANG=C.UTF-8 "$@"
}
if ! in_root apt-get update -qq >"$WORK/apt.log" 2>&1 ||
    ! in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /vod.deb \
        >>"$WORK/apt.log" 2>&1; then
    tail -n 30 "$WORK/apt.log" >&2
    fail "apt could not install the .deb"
    exit 1
fi
find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -t "$cache/archives" {} +
after=$(in_root dpkg-query -W -f="\${Package}\n" | wc -l)
echo "apt installed $((after - before)) packages, vod's own and what it needs, into $before"

# The files on disk are those the package's checksums name (the layout step runs after staging).
verify=$(in_root dpkg --verify vod 2>&1) || true
[[ -z "$verify" ]] || fail "dpkg --verify vod: $verify"

# A face for the Chinese texts, found as the game finds faces: through fontconfig.
if [[ -x "$root/usr/bin/fc-match" ]]; then
    face=$(in_root fc-match -f '%{family[0]}:%{lang}' ':lang=zh-cn')
    grep -q 'zh-cn' <<<"$face" || fail "no Chinese face in the fresh root (fc-match gives $face)"
    echo "Chinese face: ${face%%:*}"
else
    fail "fontconfig's fc-match is not in the fresh root"
fi

# The program starts. Without a display it ends at once: either --version answers, or it says
# in one line that there is no display.
status=0
in_root timeout 20 /usr/games/vod --version >"$WORK/version.txt" 2>&1 || status=$?
echo "vod --version without a display: status $status, \"$(head -n1 "$WORK/version.txt")\""
if ((status == 0)); then
    grep -q 'vod' "$WORK/version.txt" || fail "vod --version said: $(cat "$WORK/version.txt")"
elif ! grep -q 'display' "$WORK/version.txt"; then
    fail "vod --version ended with status $status: $(cat "$WORK/version.txt")"
fi

# The menu entry and the metadata as installed.
desktop-file-validate "$root/usr/share/applications/vod.desktop" ||
    fail "vod.desktop does not validate"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
if [[ -f "${metainfo[0]}" ]]; then
    appstreamcli validate --no-net "${metainfo[@]}" >"$WORK/appstream.txt" 2>&1 ||
        fail "the metainfo does not validate: $(cat "$WORK/appstream.txt")"
else
    fail "no metainfo installed"
fi

if [[ -n "$screenshot" ]]; then
    # shellcheck source=../tests/private_xvfb.sh
    source "$(dirname "$0")/../tests/private_xvfb.sh"
    trap 'stop_display; restore' EXIT
    start_display
    # The root reaches the display through a copy of its socket's path: a hard link needs no
    # mount to clean up.
    sockets=/tmp/.X11-unix # where every X server on a Unix keeps its local sockets
    mkdir -p "$root$sockets"
    ln "$sockets/X${DISPLAY#:}" "$root$sockets/X${DISPLAY#:}" ||
        fail "cannot link the display's socket into the root (is TMPDIR on another file system?)"
    chroot "$root" env -i PATH=/usr/bin:/bin:/usr/games DISPLAY="$DISPLAY" HOME=/root \
        timeout 10 /usr/games/vod >"$WORK/game.txt" 2>&1 &
    game=$!
    # The window, once mapped; then two title frames' worth and more for the first full frame.
    window=$(timeout 8 xdotool search --sync --onlyvisible --name '^vod$' | head -n1 || true)
    sleep 1
    if [[ -n "$window" ]]; then
        import -window "$window" "$screenshot"
    else
        fail "the installed game showed no window: $(cat "$WORK/game.txt")"
    fi
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    echo "title screen in the fresh root: $screenshot"
fi

exit $((FAILURES > 0))
