"""The browser tests of what the canvas shows: the title against vod-headless, and a table of
page sizes against vod-headless --scale (browser_test.py runs them)."""

import base64
import json
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_hooks  # noqa: E402
from browser_page import (PLAYING, WIDTH, Page, canvas_pixels, decode_png, press_win,  # noqa: E402
                          shot)

# The title's rows that hold text, in the field: the cheat list, the glyphs, the name in the oval,
# the rules and the prompt. The page draws its text at other sizes in its own faces.
TITLE_TEXT_ROWS = [(0, 17), (100, 200), (228, 248), (298, 468), (488, 508)]
RULE_ROWS = (300, 466)


def rows_without_text(rgb, width, scale):
    """The rows of a title picture at a scale that hold no text, each as bytes."""
    height = len(rgb) // (3 * width)
    text = set()
    for top, bottom in TITLE_TEXT_ROWS:
        text.update(range(int(top * scale) - 2, int(bottom * scale) + 2))
    return [rgb[y * width * 3:(y + 1) * width * 3] for y in range(height) if y not in text]


def full_white(rgb, width, top, bottom):
    """The pixels of rows [top, bottom) at nine tenths of full white or more: a stroke's, not an
    edge's grey."""
    count = 0
    for y in range(top, bottom):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        count += sum(1 for x in range(0, len(row), 3) if min(row[x:x + 3]) >= 230)
    return count


def headless_frames(vod_headless, work, scale=None):
    """vod-headless's title with the start prompt shown (second 5) and blacked out (second 6),
    at a scale if given. Text parts outside their cells are blended over the last frame's, so the
    first few dozen title frames differ from each other in a few pixels; by second 3 they have
    settled."""
    script = os.path.join(work, "title.script")
    with open(script, "w") as f:
        f.write("5500 shot prompt_shown\n6500 shot prompt_hidden\n6600 tap ESCAPE\n")
    scaling = [] if scale is None else ["--scale", str(scale)]
    subprocess.run([vod_headless, "--script", script, "--out", work, "--max-ms", "10000"] +
                   scaling, check=False, stdout=subprocess.DEVNULL, timeout=120)
    frames = {}
    for name in ("prompt_shown", "prompt_hidden"):
        with open(os.path.join(work, name + ".png"), "rb") as f:
            frames[name] = decode_png(f.read())[2]
    return frames


def test_title(args):
    frames = headless_frames(args.headless, args.work)
    page = Page(args.site)
    try:
        print(f"first title frame {page.first_present:.0f} ms after the page's start")
        # Half a second away from the prompt's blink either way: the frame on screen is a
        # second-5 or a second-6 frame, and must equal vod-headless's of the same state.
        page.browser.wait_for("performance.now() > presentTimes[0] + 5500", 30, "5.5 s")
        shot(page, args.out, "title")
        rgb = canvas_pixels(page.browser)[2]
        for name, expected in frames.items():
            if rgb == expected:
                print(f"the title's canvas equals vod-headless's frame ({name})")
                break
        else:
            for name, expected in frames.items():
                differing = sum(1 for i in range(0, len(rgb), 3) if rgb[i:i + 3] != expected[i:i + 3])
                print(f"{name}: {differing} pixels differ", file=sys.stderr)
            raise AssertionError("the title's canvas matches neither vod-headless frame")

        # A page twice the field's size draws the field at that size: everything but its text
        # as vod-headless --scale 2 draws it, and its text, in the page's own faces, with
        # strokes as solid as at the field's size.
        width, height = 1600, 1200
        page.browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=1, mobile=False)
        page.browser.wait_for("document.getElementById('field').width === 1600", 30,
                              "the field's new size")
        time.sleep(0.3)  # a title frame drawn at the new size
        big = canvas_pixels(page.browser)
        if big[:2] != (width, height):
            raise AssertionError(f"the resized canvas is {big[0]}x{big[1]}")
        scaled = headless_frames(args.headless, args.work, 2)
        if not any(rows_without_text(big[2], width, 2) == rows_without_text(expected, width, 2)
                   for expected in scaled.values()):
            raise AssertionError("the field at twice the size is not vod-headless --scale 2's")
        one = full_white(rgb, WIDTH, *RULE_ROWS)
        two = full_white(big[2], width, 2 * RULE_ROWS[0], 2 * RULE_ROWS[1])
        if two / 4 < 0.8 * one:
            raise AssertionError(f"the rules' strokes at twice the size: {two} full-white "
                                 f"pixels, against {one} at the field's size")
        print(f"at twice the size the field is drawn anew, its rules' strokes solid "
              f"({two / 4 / one:.2f} of the field's full-white pixels per unit area)")
    finally:
        page.close()


# The page's sizes the field is drawn at, as (CSS width, CSS height, device pixels a CSS pixel):
# a laptop's fullscreen at twice its pixels, a short and a small window, one below 0.8x, and a
# phone at three times. The field takes the canvas's own pixels there: 2133 x 1600 (2.67x),
# 1000 x 750 (1.25x), 640 x 480 (0.8x), 560 x 420 (0.7x), 1170 x 878 (1.46x).
SIZES = [(1280, 800, 2), (1280, 750, 1), (640, 480, 1), (560, 420, 1), (390, 844, 3)]
# The rows of each screen that hold text, in the field: the page draws it with the browser, so
# only its ink is compared there.
SCREEN_TEXT_ROWS = {
    "title": TITLE_TEXT_ROWS,
    "win": [(195, 292), (343, 386)],  # the caption, the effective score
    "play": [(5, 30)],  # the score line
}
# Each text band's ink against vod-headless's, within these shares: a glyph missing, or a line
# of text cut down to a letter, is far outside; the page's own glyphs, and play's other scores,
# stay inside.
INK_RANGE = {"title": (0.6, 1.7), "win": (0.6, 1.7), "play": (0.4, 2.5)}


def headless_scale(width, height):
    """The vod-headless --scale that draws a picture of exactly width x height, as text."""
    for scale in (width / 800, height / 600):
        if round(800 * scale + 1e-9) == width and round(600 * scale + 1e-9) == height:
            return f"{scale:.10f}"
    raise AssertionError(f"no --scale draws {width} x {height}")


def headless_screens(vod_headless, work, scale):
    """vod-headless's title (prompt shown and hidden), play and win screens at a scale, as PNG
    data URLs."""
    out = os.path.join(work, f"scale-{scale}")
    frames = {}
    for name, script in (("title", "5500 shot prompt_shown\n6500 shot prompt_hidden\n"
                                   "6600 tap ESCAPE\n"),
                         ("game", "0 down RETURN\n100 up RETURN\n1500 shot play\n"
                                  "2000 tap F1\n3000 shot win\n")):
        path = os.path.join(work, f"{name}.script")
        with open(path, "w") as f:
            f.write(script)
        subprocess.run([vod_headless, "--script", path, "--out", out, "--max-ms", "10000",
                        "--scale", scale], check=False, stdout=subprocess.DEVNULL, timeout=120)
    for name in ("prompt_shown", "prompt_hidden", "play", "win"):
        with open(os.path.join(out, name + ".png"), "rb") as f:
            frames[name] = "data:image/png;base64," + base64.b64encode(f.read()).decode()
    return frames


def compare_screen(browser, screen, references, height):
    """The canvas against the best of its references: (pixels differing outside the text, the
    worst text band's ink as a share of the reference's)."""
    scale = height / 600
    bands = [(int(top * scale) - 2, int(bottom * scale) + 2)
             for top, bottom in SCREEN_TEXT_ROWS[screen]]
    best = None
    for url in references:
        browser.send("Runtime.evaluate", expression=f"window.reference = {json.dumps(url)}")
        result = browser.evaluate(f"compareCanvas(window.reference, {json.dumps(bands)})")
        if result["outside"] < 0:
            raise AssertionError(f"{screen}: the canvas is {result['width']} x "
                                 f"{result['height']}, vod-headless's is not")
        if best is None or result["outside"] < best["outside"]:
            best = result
    shares = [page / ref if ref else (1 if page == 0 else float("inf"))
              for page, ref in best["bands"]]
    low, high = INK_RANGE[screen]
    worst = min(shares, key=lambda share: abs(share - 1) if low <= share <= high else 99)
    return best["outside"], shares, worst, low <= min(shares) and max(shares) <= high


def test_sizes(args):
    """The field at a table of canvas sizes, fractional and below 1x: the canvas is vod-headless
    --scale's picture at the same scale (its text within a tolerance, since the page draws it
    with the browser), and every element of it is there."""
    failures = []
    for width, height, ratio in SIZES:
        def setup(browser, width=width, height=height, ratio=ratio):
            browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=ratio, mobile=ratio > 2)
            if ratio > 2:
                browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page = Page(args.site, hooks=[page_hooks.CANVAS_COMPARE], setup=setup)
        browser = page.browser
        what = f"{width} x {height} at {ratio}x"
        try:
            canvas = browser.evaluate("[document.getElementById('field').width, "
                                      "document.getElementById('field').height]")
            scale = headless_scale(*canvas)
            refs = headless_screens(args.headless, args.work, scale)
            notes = []

            def judge(screen, references, exact=True):
                outside, shares, _, inked = compare_screen(browser, screen, references, canvas[1])
                ink = " ".join(f"{share:.2f}" for share in shares)
                notes.append(f"{screen}: {outside} px apart outside its text, ink {ink}")
                if exact and outside > 0:
                    failures.append(f"{what}, {screen}: {outside} pixels differ from "
                                    f"vod-headless --scale {scale} outside the text")
                if not inked:
                    failures.append(f"{what}, {screen}: its text's ink against vod-headless's "
                                    f"is {ink} (text missing or cut down)")

            # By second 3 of the title its text has settled; its prompt blinks each second.
            browser.wait_for("performance.now() > presentTimes[0] + 3500", 30, "3.5 s of title")
            judge("title", [refs["prompt_shown"], refs["prompt_hidden"]])
            browser.key("Enter", 13)
            browser.wait_for(PLAYING, 30, "play")
            browser.wait_for("(c => c.getContext('2d').getImageData(0, 0, c.width, c.height * 0.06)"
                             ".data.some((v, i) => i % 4 === 0 && v > 100))"
                             "(document.getElementById('field'))", 30, "the score line")
            judge("play", [refs["play"]], exact=False)
            top, end = int(561 * canvas[1] / 600) - 1, int(562 * canvas[1] / 600) + 2
            floor = browser.evaluate(f"floorLine({top}, {end})")
            browser.send("Runtime.evaluate", expression=f"window.reference = "
                         f"{json.dumps(refs['play'])}")
            floor_there = browser.evaluate(f"floorLine({top}, {end}, window.reference)")
            notes.append(f"floor line across {100 * floor:.0f} % of the field "
                         f"(vod-headless's {100 * floor_there:.0f} %)")
            if floor < 0.25:
                failures.append(f"{what}, play: the floor line is missing ({100 * floor:.0f} % "
                                f"of the field's width drawn on; vod-headless --scale {scale}: "
                                f"{100 * floor_there:.0f} %)")
            press_win(browser)
            # The win screen clears the field and draws its texts in one present (which does
            # not wait for them to show: they may be what is missing).
            browser.wait_for("fieldPixel(105, 60).join() === '0,0,0'", 30, "the win screen")
            judge("win", [refs["win"]])
            print(f"{what}: canvas {canvas[0]} x {canvas[1]} (--scale {float(scale):.3f}); "
                  + "; ".join(notes))
        finally:
            page.close()
    if failures:
        raise AssertionError("at some sizes the page is not what vod-headless draws:\n  "
                             + "\n  ".join(failures))
    print("at every size the canvas is vod-headless's picture, its text within the tolerance")
