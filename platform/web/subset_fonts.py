#!/usr/bin/env python3
"""The page's fonts: each font file the glyph table was drawn from, cut down to the characters
the game draws in it, as WOFF2 in the site's fonts folder, and fonts/faces.json, which tells the
page the family each file draws. The page draws the game's text at the sizes the table does not
hold (a picture at the canvas's own size) with these, in the same faces, and the host's signs
(paused, muted...) in the game's Kai face: the characters of the U"..." literals in each
SIGNS file (platform/controls/signs.h) are kept in every face too.

  subset_fonts.py PYFTSUBSET FONT_FILES.txt SITE [SIGNS...]

FONT_FILES.txt has a line per font file, "FAMILY<tab>FILE<tab>INDEX<tab>U+XXXX,...", as the
table's generator writes it."""

import json
import os
import re
import subprocess
import sys


def sign_characters(paths):
    """The code points of every U"..." literal in the files, as U+XXXX strings."""
    codes = set()
    for path in paths:
        with open(path, encoding="utf-8") as source:
            for literal in re.findall(r'U"((?:[^"\\]|\\.)*)"', source.read()):
                codes.update(f"U+{ord(c):04X}" for c in literal)
    return codes


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    pyftsubset, font_files, site = sys.argv[1:4]
    signs = sign_characters(sys.argv[4:])
    folder = os.path.join(site, "fonts")
    os.makedirs(folder, exist_ok=True)
    faces = []
    with open(font_files, encoding="utf-8") as listing:
        for number, line in enumerate(listing):
            family, path, index, codes = line.rstrip("\n").split("\t")
            codes = ",".join(sorted(set(codes.split(",")) | signs))
            name = f"face-{number}.woff2"
            subprocess.run([pyftsubset, path, f"--font-number={index}", f"--unicodes={codes}",
                            "--flavor=woff2", "--no-hinting", "--desubroutinize",
                            f"--output-file={os.path.join(folder, name)}"],
                           check=True, stderr=subprocess.DEVNULL)
            faces.append({"family": family, "file": f"fonts/{name}"})
    with open(os.path.join(folder, "faces.json"), "w", encoding="utf-8") as out:
        json.dump(faces, out, ensure_ascii=False)


if __name__ == "__main__":
    main()
