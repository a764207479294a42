#!/usr/bin/env python3
"""Assembles the page's folder after the program (vod.js, vod.wasm) and the sound maker
(sounds.js, sounds.wasm) are linked into it and its fonts subset (fonts/): the page's own
files (its script's modules in js/), the game's icon as favicon.ico and as the home-screen
icons the manifest names, index.html with the size and hash of each file the page fetches and
of each of its scripts, the service worker with this build's version and the hash of every
file, and vod-web.zip of the whole folder.

  assemble_site.py SITE PAGE_DIR ICON ZIP"""

import base64
import hashlib
import json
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


def integrity(data):
    """A file's SHA-256 as Subresource Integrity writes it: "sha256-" and the digest in base64."""
    return "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()


def page_scripts(site, modules):
    """index.html's script tags: an import map that gives each module its hash, a preload for
    each (fetched at once, beside page.js, rather than as page.js's imports are read), and
    page.js itself, each with its hash: a module that does not match this page is not run."""
    def hash_of(name):
        with open(os.path.join(site, name), "rb") as f:
            return integrity(f.read())
    import_map = {"integrity": {f"./{name}": hash_of(name) for name in modules}}
    lines = [f'<script type="importmap">{json.dumps(import_map)}</script>']
    lines += [f'<link rel="modulepreload" href="{name}" integrity="{hash_of(name)}" '
              'onerror="vodStart.scriptFailed()">' for name in modules]
    lines.append(f'<script type="module" src="page.js" integrity="{hash_of("page.js")}" '
                 'onerror="vodStart.scriptFailed()"></script>')
    return "\n".join(lines)


def main():
    site, page_dir, icon_file, zip_path = sys.argv[1:5]
    modules = sorted(f"{MODULE_DIR}/{name}" for name in
                     os.listdir(os.path.join(page_dir, MODULE_DIR)) if name.endswith(".js"))
    shutil.rmtree(os.path.join(site, MODULE_DIR), ignore_errors=True)
    os.makedirs(os.path.join(site, MODULE_DIR))
    for name in PAGE_FILES + modules:
        if name != "index.html":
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
    # The files the page fetches itself, with the size and hash it checks each against.
    fetched = ["vod.js", "vod.wasm", "sounds.js", "sounds.wasm"] + fonts
    listing = {}
    for name in fetched:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        listing[name] = {"size": len(data), "hash": integrity(data)}
    with open(os.path.join(page_dir, "index.html"), encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@BUILD_FILES@", json.dumps(listing, sort_keys=True))
    page = page.replace("@PAGE_SCRIPTS@", page_scripts(site, modules))
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)

    # The service worker keeps every file, each only as this build made it.
    kept = (PAGE_FILES + modules + ["vod.js", "vod.wasm", "sounds.js", "sounds.wasm",
                                    "favicon.ico"] + icons + fonts)
    hashes = {}
    version = hashlib.sha256()
    for name in kept:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        hashes[name] = integrity(data)
        version.update(name.encode() + b"\0" + data)
    hashes["./"] = hashes["index.html"]  # what the server gives for the folder
    with open(os.path.join(page_dir, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(hashes, indent=1, sort_keys=True))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)

    with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in kept + ["sw.js"]:
            archive.write(os.path.join(site, name), name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
