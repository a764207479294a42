#!/usr/bin/env python3
"""Assembles the page's folder after the program (vod.js, vod.wasm) and the sound maker
(sounds.js, sounds.wasm) are linked into it and its fonts subset (fonts/): the page's own
files (its script's modules in js/), the game's icon as favicon.ico and as the home-screen
icons the manifest names, the service worker with this build's version and file list, and
vod-web.zip of the whole folder.

  assemble_site.py SITE PAGE_DIR ICON ZIP"""

import hashlib
import os
import shutil
import struct
import sys
import zipfile
import zlib

PAGE_FILES = ["index.html", "page.js", "manifest.webmanifest"]
# The page script's modules, in PAGE_DIR/js and the site's js/.
MODULE_DIR = "js"
ICON_SIZES = [192, 512]


def read_icon(data):
    """The largest image of an .ico file as (width, height, rows of (r, g, b, a)), top-down.
    Handles the uncompressed bitmaps with an AND mask that the game's icon is made of."""
    _, kind, count = struct.unpack("<HHH", data[:6])
    if kind != 1 or count == 0:
        raise ValueError("not an icon file")
    entries = [struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i]) for i in range(count)]
    entry = max(entries, key=lambda e: (e[0] or 256) * (e[1] or 256))
    size, offset = entry[6], entry[7]
    image = data[offset:offset + size]
    header_size, width, double_height, _, depth = struct.unpack("<IiiHH", image[:16])
    height = double_height // 2
    colours = struct.unpack("<I", image[32:36])[0] or (1 << depth if depth <= 8 else 0)
    palette_at = header_size
    pixels_at = palette_at + 4 * colours
    stride = (width * depth + 31) // 32 * 4
    mask_at = pixels_at + stride * height
    mask_stride = (width + 31) // 32 * 4
    rows = []
    for y in range(height):
        source = height - 1 - y  # bottom-up
        row = []
        for x in range(width):
            if depth <= 8:
                bits = image[pixels_at + source * stride + x * depth // 8]
                shift = 8 - depth - (x * depth % 8)
                index = (bits >> shift) & ((1 << depth) - 1)
                b, g, r, _ = image[palette_at + 4 * index:palette_at + 4 * index + 4]
            else:
                at = pixels_at + source * stride + x * depth // 8
                b, g, r = image[at:at + 3]
            masked = image[mask_at + source * mask_stride + x // 8] >> (7 - x % 8) & 1
            row.append((r, g, b, 0 if masked else 255))
        rows.append(row)
    return width, height, rows


def home_screen_icon(width, height, rows, size):
    """The icon on a white square, repeated to the largest whole multiple that keeps it inside
    the middle two thirds (the part every launcher's mask leaves), as PNG bytes."""
    times = max(1, (size * 2 // 3) // max(width, height))
    left = (size - width * times) // 2
    top = (size - height * times) // 2
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter
        for x in range(size):
            sx, sy = (x - left) // times, (y - top) // times
            r, g, b = 255, 255, 255
            if 0 <= sx < width and 0 <= sy < height and x >= left and y >= top:
                pr, pg, pb, pa = rows[sy][sx]
                r = (pr * pa + r * (255 - pa)) // 255
                g = (pg * pa + g * (255 - pa)) // 255
                b = (pb * pa + b * (255 - pa)) // 255
            raw += bytes((r, g, b))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    site, page_dir, icon_file, zip_path = sys.argv[1:5]
    modules = sorted(f"{MODULE_DIR}/{name}" for name in
                     os.listdir(os.path.join(page_dir, MODULE_DIR)) if name.endswith(".js"))
    shutil.rmtree(os.path.join(site, MODULE_DIR), ignore_errors=True)
    os.makedirs(os.path.join(site, MODULE_DIR))
    for name in PAGE_FILES + modules:
        shutil.copyfile(os.path.join(page_dir, name), os.path.join(site, name))
    with open(icon_file, "rb") as f:
        icon = f.read()
    with open(os.path.join(site, "favicon.ico"), "wb") as f:
        f.write(icon)
    width, height, rows = read_icon(icon)
    icons = [f"icon-{size}.png" for size in ICON_SIZES]
    for size, name in zip(ICON_SIZES, icons):
        with open(os.path.join(site, name), "wb") as f:
            f.write(home_screen_icon(width, height, rows, size))

    # The faces the page draws text in at the canvas's own size (subset_fonts.py).
    fonts = sorted(f"fonts/{name}" for name in os.listdir(os.path.join(site, "fonts")))
    kept = (PAGE_FILES + modules + ["vod.js", "vod.wasm", "sounds.js", "sounds.wasm",
                                    "favicon.ico"] + icons + fonts)
    version = hashlib.sha256()
    for name in kept:
        with open(os.path.join(site, name), "rb") as f:
            version.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(page_dir, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version.hexdigest()[:16])
    worker = worker.replace("@FILES@", ", ".join(f'"{name}"' for name in ["./"] + kept))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)

    with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in kept + ["sw.js"]:
            archive.write(os.path.join(site, name), name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
