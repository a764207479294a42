#!/usr/bin/env python3
"""Browser tests of vod's page: headless Chromium loads it from a server on 127.0.0.1 and is
driven through the DevTools protocol; what the tests watch they put into the page themselves
(page_hooks.py). One scenario per run:

  title    the title screenshot equals vod-headless's title frame, and at twice the size is
           drawn anew: as vod-headless --scale 2 but for its text, drawn in the page's faces
           with solid strokes; prints the first-frame time
  sizes    a table of page sizes (fractional scales, below 1x, a phone at 3x): the title, play
           and the win screen on the canvas are vod-headless --scale's at the same scale, their
           text within a tolerance (the page draws it with the browser), the floor line there
  play     Enter starts play with the brick ramp and Web Audio; prints the frame pacing, the
           canvas put once a display frame; F1 brings the win screen, the music fading out over
           the mixer's 5 ms, and the end panel says so with the effective score, below the
           screen's texts, and keeps the best score
  lose     F2 brings the lose screen and a panel that says the game was lost
  escape   losing the focus releases held keys; Escape on the title ends the run
  phone    a phone's screen, upright and turned: the page no wider than it, the field whole and
           centred inside it, the buttons and the end panel beside it; the hint says a tap
           starts, and it does; a held touch or button moves the paddle; a tap on the pause
           button pauses
  hidden   while another tab is in front the game stands still, its sound held, and goes on once
           the page is shown again; an end screen's time counts only while it is seen
  pause    P and Pause stand the game still with the host's sign, the sound held and keys
           dropped, M turns the sound off and on with its sign, Escape still ends the run
  controls the canvas's name and description, the title's hint, a click on the title starts
           play; the pause, mute and fullscreen buttons (44 px, named) do what P, M and F11 do
  end      the end panel: a dialog with the focus, its contrast and button size; a run with
           cheats is not a best, a better one is; Enter plays again wherever the focus is;
           without storage it says nothing of a best
  pad      a game pad: the hint says A starts, and it does; the D-pad and the stick (with the
           platform's thresholds) move the paddle; Start on the end panel plays again
  failures a missing, cut-off or other version's file (vod.wasm, vod.js, the sound maker, a
           font, a module of the page's script), and JavaScript turned off, each say so, with a
           retry
  stall    a file that stops arriving and one that never answers: the page says which, with a
           retry that loads the game once the connection is back; the progress bar counts every
           file
  upload   a new version caught half-way, with and without the service worker, its completion,
           a rollback with older dates, and a damaged cache in the worker
  offline  once loaded, the page loads and plays with its server gone; no file it asks for is
           missing (its icon included)
  sounds   the recordings the page makes at start are byte for byte the files in resources/

Screenshots of each screen go to --out."""

import argparse
import base64
import collections
import functools
import hashlib
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import page_hooks  # noqa: E402

WIDTH, HEIGHT = 800, 600
# The start of play: the first brick's middle shows the ramp's first step.
PLAYING = "fieldPixel(105, 60).join() === '255,205,255'"


def decode_png(data):
    """RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG, as one bytes object."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"unsupported PNG: depth {depth} colour type {colour}")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    previous = bytearray(stride)
    rgb = bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = row
        if channels == 3:
            rgb += row
        else:
            for x in range(width):
                rgb += row[x * 4:x * 4 + 3]
    return width, height, bytes(rgb)


def colour_counts(rgb):
    return collections.Counter(rgb[i:i + 3] for i in range(0, len(rgb), 3))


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


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the site's folder, with the server's stalls: a file that stops after so many bytes,
    or answers nothing at all, until the stall is lifted."""

    def log_message(self, *args):
        pass

    def copyfile(self, source, outputfile):
        stall = self.server.stalls.get(self.path.split("?")[0].lstrip("/"))
        if stall is None:
            return super().copyfile(source, outputfile)
        outputfile.write(source.read(stall))
        outputfile.flush()
        self.server.lifted.wait()
        self.close_connection = True
        return None

    def send_head(self):
        if self.server.stalls.get(self.path.split("?")[0].lstrip("/")) == -1:
            self.server.lifted.wait()  # nothing at all until lifted
        return super().send_head()


class Server(http.server.ThreadingHTTPServer):
    """The site on 127.0.0.1. A browser that stops reading a file (a cut-off vod.wasm, a page
    closed) is no error."""

    daemon_threads = True

    def __init__(self, site):
        self.stalls = {}  # path -> bytes sent before it stalls; -1: no answer at all
        self.lifted = threading.Event()
        super().__init__(("127.0.0.1", 0), functools.partial(Handler, directory=site))
        threading.Thread(target=self.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server_address[1]}/"

    def stall(self, path, after):
        self.lifted.clear()
        self.stalls[path] = after

    def lift(self):
        self.stalls.clear()
        self.lifted.set()

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Page:
    """A site served on 127.0.0.1 (or a server given) and a browser showing it, with the tests'
    hooks in place (and setup(browser) run before it loads); every request is checked to stay
    on 127.0.0.1."""

    def __init__(self, site, hooks=(), setup=None, wait_for_frame=True, server=None):
        self.server = server or Server(site)
        self.url = self.server.url
        self.browser = cdp.Browser(WIDTH, HEIGHT)
        try:
            for domain in ("Network", "Runtime", "Page"):
                self.browser.send(f"{domain}.enable")
            for hook in (page_hooks.PRESENT_TIMES, page_hooks.FIELD_READING) + tuple(hooks):
                self.browser.send("Page.addScriptToEvaluateOnNewDocument", source=hook)
            if setup is not None:
                setup(self.browser)
            self.browser.send("Page.navigate", url=self.url)
            if wait_for_frame:
                self.first_present = self.browser.wait_for(
                    "window.presentTimes && presentTimes[0]", 30, "the first title frame")
        except BaseException:
            self.stop_serving()
            self.browser.close()
            raise

    def requests(self):
        self.browser.evaluate("0")  # collects the events sent so far
        return [e["params"]["request"]["url"] for e in self.browser.events
                if e["method"] == "Network.requestWillBeSent"]

    def failed_responses(self):
        self.browser.evaluate("0")
        return [(e["params"]["response"]["url"], e["params"]["response"]["status"])
                for e in self.browser.events if e["method"] == "Network.responseReceived" and
                e["params"]["response"]["status"] >= 400]

    def text(self, selector):
        return self.browser.evaluate(
            f"(document.querySelector({selector!r}) || {{}}).innerText || ''")

    def stop_serving(self):
        if self.server is not None:
            self.server.lift()
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def close(self):
        for event in self.browser.events:
            if event["method"] == "Runtime.exceptionThrown":
                print(f"page: {event['params']['exceptionDetails']}", file=sys.stderr)
            elif event["method"] == "Runtime.consoleAPICalled":
                texts = [str(a.get("value", "")) for a in event["params"]["args"]]
                print(f"page console: {' '.join(texts)}", file=sys.stderr)
        try:
            outside = [u for u in self.requests()
                       if not u.startswith(("http://127.0.0.1:", "data:", "about:", "blob:"))]
            if outside:
                raise AssertionError(f"requests left 127.0.0.1: {outside}")
        finally:
            self.browser.close()
            self.stop_serving()


def canvas_pixels(browser):
    """The canvas's own pixels, as (width, height, RGB bytes): the field as the page draws it,
    without what the page shows over it (its buttons, the hint, a sign)."""
    url = browser.evaluate("document.getElementById('field').toDataURL('image/png')")
    return decode_png(base64.b64decode(url.split(",", 1)[1]))


def shot(page, out, name, size=(WIDTH, HEIGHT)):
    png = page.browser.screenshot()
    with open(os.path.join(out, name + ".png"), "wb") as f:
        f.write(png)
    width, height, rgb = decode_png(png)
    if (width, height) != size:
        raise AssertionError(f"{name}: screenshot is {width}x{height}, not {size[0]}x{size[1]}")
    return rgb


def start_play(browser):
    """Enter, then F3 enough times that no number of misses loses the game during a test."""
    browser.key("Enter", 13)
    browser.wait_for(PLAYING, 30, "play")
    # Each miss costs 50 and below -100 the game is lost: F3's 100 points a press keep it going
    # through the test, however slowly the test runs.
    for _ in range(30):
        browser.key("F3", 114)


def hold_moves_paddle(browser, press, release, direction, what):
    """Whether the paddle moves the way direction (+1 right, -1 left) says while press() holds,
    and comes to rest once release() lets go (within a few seconds, however slow the machine)."""
    start = browser.wait_for("paddleMiddle()", 30, "the paddle")
    press()
    browser.wait_for(f"({direction}) * (paddleMiddle() - {start}) > 20", 30,
                     f"the paddle to move {'right' if direction > 0 else 'left'} by {what}")
    release()
    deadline = time.monotonic() + 10
    last = browser.evaluate("paddleMiddle()")
    while True:
        time.sleep(0.5)
        now = browser.evaluate("paddleMiddle()")
        if now == last:
            return
        if time.monotonic() > deadline:
            raise AssertionError(f"the paddle kept moving after {what} let go")
        last = now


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
            browser.key("F1", 112)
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


def music_fade(browser, recording):
    """How the music's voice ends in its recording, against what the music itself holds there:
    the level in the 3 ms before its last 5 ms, and in each of those 5 ms, each as the recorded
    peak over the clip's own peak at that place (1: unfaded)."""
    samples, rate = recording["samples"], recording["sampleRate"]
    end = max(i for i, s in enumerate(samples) if abs(s) > 1e-4) + 1
    ms = rate // 1000
    windows = [(end - 8 * ms, end - 5 * ms)] + [(end - (5 - k) * ms, end - (4 - k) * ms)
                                                 for k in range(5)]
    start = recording["start"]
    music = browser.evaluate(f"loopedPeaks({[[start + a, start + b] for a, b in windows]})")
    heard = [max(abs(s) for s in samples[a:b]) for a, b in windows]
    ratios = [h / m if m > 1e-3 else 0 for h, m in zip(heard, music)]
    return heard[0], ratios[0], ratios[1:]


def test_play(args):
    page = Page(args.site, hooks=[page_hooks.AUDIO_TAP, page_hooks.FRAME_TIMES,
                                  page_hooks.DISPLAY_FRAMES])
    browser = page.browser
    try:
        if browser.evaluate("window.audioContext !== undefined"):
            raise AssertionError("audio started before any key")
        start_play(browser)
        browser.wait_for("audioContext.state === 'running'", 30, "Web Audio to run")
        print("Web Audio running after the first key")
        start = browser.evaluate("presentTimes.length")
        browser.wait_for(f"presentTimes.length > {start} + 20", 30, "play frames")
        counts = colour_counts(shot(page, args.out, "play"))
        # The ramp re-flows as bricks fall; the first 20 steps stay until the fifth one does.
        for k in range(20):
            level = 255 - 10 * k
            if counts[bytes((level, 205, level))] < 2000:
                raise AssertionError(f"step {k + 1} of the brick ramp ({level}, 205, {level}) "
                                     "is missing")
        print("the brick ramp shows")

        # The game's frames at their own pace; the canvas takes the latest once a display frame.
        seconds = args.pacing_seconds
        since = browser.evaluate("performance.now()")
        time.sleep(seconds)
        times, puts, shown = browser.evaluate(
            f"[frameTimes, presentTimes, displayFrames].map(l => l.filter(t => t >= {since}))")
        intervals = sorted(b - a for a, b in zip(times, times[1:]))
        if len(intervals) < 10:
            raise AssertionError(f"only {len(times)} frames drawn in {seconds} s of play")
        mean = sum(intervals) / len(intervals)
        print(f"play-frame interval over {seconds} s: {len(intervals)} intervals, mean "
              f"{mean:.2f} ms, median {intervals[len(intervals) // 2]:.2f} ms, 99th percentile "
              f"{intervals[int(len(intervals) * 0.99)]:.2f} ms, longest {intervals[-1]:.2f} ms")
        print(f"in {seconds} s: {len(times)} frames drawn, {len(puts)} canvas puts, "
              f"{len(shown)} display frames")
        if len(puts) > len(shown) + 1 or len(puts) < 0.8 * min(len(shown), len(times)):
            raise AssertionError("the canvas is not put once a display frame")

        browser.evaluate("localStorage.clear()")
        browser.key("F1", 112)
        # The end screens show their picture and then sleep; the canvas keeps it after the run.
        browser.wait_for("colourCount(255, 0, 0) > 500", 30, "the win screen's red caption")
        shot(page, args.out, "win")
        print("F1 shows the win screen")

        # The music fades out over the mixer's 5 ms: it neither stops at full level (a click)
        # nor much sooner, judged against the level the music itself has there.
        browser.wait_for("voiceRecordings(0).then(v => v.length >= 2)", 30, "the jingle")
        music = browser.evaluate("voiceRecordings(100).then(v => v[0])")
        before, unfaded, steps = music_fade(browser, music)
        print(f"the music's peak before its fade {before:.3f} ({unfaded:.2f} of the clip's own), "
              "in each of its last 5 ms as a share of the clip's own: "
              + " ".join(f"{s:.2f}" for s in steps))
        if before < 0.02 or unfaded < 0.7:
            raise AssertionError("the music was not heard whole before F1")
        if steps[-1] > 0.35:
            raise AssertionError("the music stops at full level, with a click")
        if max(steps[:2]) < 0.5:
            raise AssertionError("the music ends in well under 5 ms")

        browser.wait_for("document.getElementById('end').classList.contains('shown')", 30,
                         "the end panel")
        panel = page.text("#end")
        shot(page, args.out, "end")
        if "You won" not in panel or "Effective score" not in panel:
            raise AssertionError(f"the end panel does not say the game was won with its score: "
                                 f"{panel!r}")
        # Below the win screen's score line (its text ends above field row 390).
        covered = browser.evaluate("""(() => {
            const panel = document.getElementById('end').getBoundingClientRect();
            const field = document.getElementById('field').getBoundingClientRect();
            return panel.top < field.top + field.height * 390 / 600 && panel.bottom > field.top;
        })()""")
        if covered:
            raise AssertionError("the end panel covers the end screen's texts")
        # F3 and F1 are cheats: the run is not kept as a best, and the panel says why.
        best = browser.evaluate("localStorage.getItem('vod.best-effective-score')")
        if best is not None or "Cheat keys were used" not in panel:
            raise AssertionError(f"a run with cheats is kept as the best ({best}) or not marked: "
                                 f"{panel!r}")
        print(f"the end panel says: {' / '.join(line for line in panel.splitlines() if line)}")
    finally:
        page.close()


def test_lose(args):
    page = Page(args.site)
    browser = page.browser
    try:
        browser.key("Enter", 13)
        browser.wait_for(PLAYING, 30, "play")
        browser.key("F2", 113)
        browser.wait_for("colourCount(0, 255, 0) > 500", 30, "the lose screen's green caption")
        shot(page, args.out, "lose")
        browser.wait_for("document.getElementById('end').classList.contains('shown')", 30,
                         "the end panel")
        panel = page.text("#end")
        if "You lost" not in panel:
            raise AssertionError(f"the end panel does not say the game was lost: {panel!r}")
        print(f"F2 shows the lose screen; the end panel says: {' / '.join(panel.splitlines())}")
    finally:
        page.close()


def test_escape(args):
    page = Page(args.site)
    browser = page.browser
    try:
        start_play(browser)
        # A key held while the page loses the focus is released: no key-up would ever come.
        hold_moves_paddle(
            browser,
            lambda: browser.send("Input.dispatchKeyEvent", type="rawKeyDown", code="ArrowRight",
                                 key="ArrowRight", windowsVirtualKeyCode=39),
            lambda: browser.evaluate("window.dispatchEvent(new Event('blur'))"),
            +1, "focus loss")
        print("focus loss releases held keys")
        browser.key("Escape", 27)
        browser.wait_for("document.getElementById('end').classList.contains('shown')", 30,
                         "the end of the run")
        panel = page.text("#end")
        if "You left the game" not in panel:
            raise AssertionError(f"the end panel does not say the game was left: {panel!r}")
        print("Escape ends the run, and the page says so")
    finally:
        page.close()


def check_fits(browser, width, height, what):
    """The page no wider than the screen, nothing to zoom, the field whole and centred."""
    fit = browser.evaluate("""(() => {
        const box = document.getElementById('field').getBoundingClientRect();
        return { inner: innerWidth, scroll: document.documentElement.scrollWidth,
                 scale: visualViewport.scale, left: box.left, top: box.top,
                 right: box.right, bottom: box.bottom, width: box.width };
    })()""")
    if fit["inner"] != width or fit["scroll"] > width or fit["scale"] != 1:
        raise AssertionError(f"{what}: the page is wider than the screen or zoomed: {fit}")
    if fit["left"] < 0 or fit["top"] < 0 or fit["right"] > width + 0.5 or fit["bottom"] > height + 0.5:
        raise AssertionError(f"{what}: the field is not inside the screen: {fit}")
    if abs(fit["left"] + fit["right"] - width) > 1.5:
        raise AssertionError(f"{what}: the field is not centred: {fit}")
    if fit["width"] < 0.95 * min(width, height * 4 / 3):
        raise AssertionError(f"{what}: the field does not fill the screen: {fit}")
    return fit


def phone(width, height):
    def setup(browser):
        browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=3, mobile=True)
        browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    return setup


def test_phone(args):
    page = Page(args.site, setup=phone(390, 844))
    browser = page.browser
    try:
        fit = check_fits(browser, 390, 844, "upright")
        canvas = browser.evaluate("[document.getElementById('field').width, devicePixelRatio]")
        if canvas[0] != round(fit["width"] * canvas[1]):
            raise AssertionError(f"the canvas's pixels ({canvas}) are not the screen's")
        shot(page, args.out, "phone-title", (1170, 2532))
        print(f"upright: the field is {fit['width']:.0f} px wide, centred, at the screen's "
              "pixels")
        hint = browser.wait_for(HINT, 30, "the title's hint")
        if "Tap the field to start" not in hint:
            raise AssertionError(f"the title's hint on a phone: {hint!r}")
        buttons = check_buttons(browser, 390, 844, "upright")
        if max(b["bottom"] for b in buttons) > fit["top"]:
            raise AssertionError(f"upright, the buttons are not above the field: {buttons}")
        print("the hint says a tap starts; the buttons are above the field, 44 px or more")

        # A tap starts play.
        middle = ((fit["left"] + fit["right"]) / 2, (fit["top"] + fit["bottom"]) / 2)
        browser.touch("touchStart", [(middle[0], middle[1], 0)])
        browser.touch("touchEnd", [])
        browser.wait_for(PLAYING, 30, "play after a tap")
        print("a tap starts play")
        for _ in range(30):
            browser.key("F3", 114)

        # A touch held on the right half, then the left button below the field.
        right = (fit["right"] - 20, middle[1])
        hold_moves_paddle(browser, lambda: browser.touch("touchStart", [(*right, 1)]),
                          lambda: browser.touch("touchEnd", []), +1, "a touch on the right")
        button = browser.evaluate("""(() => {
            const box = document.querySelector('#controls [data-key=left]')
                .getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];
        })()""")
        hold_moves_paddle(browser, lambda: browser.touch("touchStart", [(*button, 2)]),
                          lambda: browser.touch("touchEnd", []), -1, "the left button")
        print("a touch held on the right half or on the left button moves the paddle")
        pause = middle_of(browser, "#pause-button")
        for kind, points in (("touchStart", [(*pause, 3)]), ("touchEnd", [])):
            browser.touch(kind, points)
        wait_for_sign(browser, "暂停 / Paused", "the pause sign after a tap on its button")
        for kind, points in (("touchStart", [(*pause, 4)]), ("touchEnd", [])):
            browser.touch(kind, points)
        browser.wait_for(f"!{SIGN}", 30, "the pause sign to go after a second tap")
        print("a tap on the pause button pauses, another goes on")
        shot(page, args.out, "phone-play", (1170, 2532))

        # Turned: the field fills the height, centred.
        browser.send("Emulation.setDeviceMetricsOverride", width=844, height=390,
                     deviceScaleFactor=3, mobile=True, screenOrientation={
                         "type": "landscapePrimary", "angle": 90})
        browser.wait_for("document.getElementById('field').getBoundingClientRect().height > 380",
                         30, "the turned layout")
        fit = check_fits(browser, 844, 390, "turned")
        check_buttons(browser, 844, 390, "turned")
        print(f"turned: the field is {fit['width']:.0f} px wide, centred, the buttons beside it")
        browser.key("F1", 112)
        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
        panel = browser.evaluate("""(() => {
            const box = document.getElementById('end').getBoundingClientRect();
            const button = document.querySelector('#end button').getBoundingClientRect();
            return [box.left, box.top, box.right, box.bottom, button.width, button.height,
                    document.getElementById('end').scrollHeight <= box.height + 1];
        })()""")
        if panel[0] < fit["right"] - 1 or panel[2] > 844 or panel[3] > 390 or \
                min(panel[4:6]) < 44 or not panel[6]:
            raise AssertionError(f"turned, the end panel is not whole beside the field: {panel}")
        print("turned, the end panel goes whole beside the field, its button 44 px or more")
    finally:
        page.close()


def hide(browser):
    """Another tab in front: the page is hidden until show(browser)."""
    other = browser.http("PUT", "/json/new?about:blank")
    browser.http("GET", f"/json/activate/{other['id']}")
    browser.wait_for("document.hidden", 30, "the page to be hidden")


def show(browser):
    browser.http("GET", f"/json/activate/{browser.target_id}")
    browser.wait_for("!document.hidden", 30, "the page to be shown")


END_PANEL_SHOWN = "document.getElementById('end').classList.contains('shown')"


def test_hidden(args):
    page = Page(args.site, hooks=[page_hooks.FRAME_TIMES, page_hooks.AUDIO_TAP])
    browser = page.browser
    try:
        start_play(browser)
        browser.wait_for("audioContext.state === 'running'", 30, "Web Audio to run")
        hide(browser)
        browser.wait_for("audioContext.state === 'suspended'", 30, "the sound to be held")
        frames = browser.evaluate("frameTimes.length")
        time.sleep(1.5)
        still = browser.evaluate("frameTimes.length")
        if still > frames + 1:
            raise AssertionError(f"the game went on while hidden: {still - frames} frames")
        print("hidden: the game stands still with its sound held")
        show(browser)
        browser.wait_for(f"frameTimes.length > {still} + 20", 30, "play to go on")
        browser.wait_for("audioContext.state === 'running'", 30, "the sound to go on")
        print("shown again, play and its sound go on")

        # The win screen holds for 4 s of the game clock, which stops while the page is hidden:
        # hidden for 2.5 s at its start, it still has most of its time once shown again.
        browser.key("F1", 112)
        browser.wait_for("colourCount(255, 0, 0) > 500", 30, "the win screen")
        hide(browser)
        time.sleep(2.5)
        show(browser)
        shown_again = time.monotonic()
        time.sleep(1)
        if browser.evaluate(END_PANEL_SHOWN):
            raise AssertionError("the win screen's time ran on while the page was hidden")
        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
        print(f"the win screen's 4 s count only while it is seen: the end panel came "
              f"{time.monotonic() - shown_again:.1f} s after the page was shown again")
    finally:
        page.close()


SIGN = """(() => {
    const sign = document.getElementById('sign');
    if (!sign.classList.contains('shown')) return null;
    const box = sign.getBoundingClientRect();
    const field = document.getElementById('field').getBoundingClientRect();
    return { text: sign.textContent, font: getComputedStyle(sign).fontFamily,
             left: box.left - field.left, right: field.right - box.right,
             middle: (box.top + box.bottom) / 2 - field.top, fieldHeight: field.height };
})()"""


def wait_for_sign(browser, text, what):
    """The host's sign shows text, centred across the field at 0.62 of its height, in the
    game's Kai face (the page's first face)."""
    sign = browser.wait_for(f"(s => s && s.text === {text!r} && s)({SIGN})", 30, what)
    if abs(sign["left"] - sign["right"]) > 1.5 or abs(sign["middle"] / sign["fieldHeight"] - 0.62) > 0.02:
        raise AssertionError(f"{what}: the sign is not where the host lays it out: {sign}")
    if "vod-face-0" not in sign["font"]:
        raise AssertionError(f"{what}: the sign is not in the game's face: {sign['font']}")
    return sign


def output_level(browser, milliseconds=100):
    return browser.evaluate(
        f"outputRecording({milliseconds}).then(r => Math.max(0, ...r.samples.map(Math.abs)))")


def test_pause(args):
    page = Page(args.site, hooks=[page_hooks.FRAME_TIMES, page_hooks.AUDIO_TAP])
    browser = page.browser
    try:
        start_play(browser)
        browser.wait_for("audioContext.state === 'running'", 30, "Web Audio to run")
        for code, key in (("KeyP", 80), ("Pause", 19)):
            browser.key(code, key)
            wait_for_sign(browser, "暂停 / Paused", f"the pause sign after {code}")
            browser.wait_for("audioContext.state === 'suspended'", 30, "the sound to be held")
            frames = browser.evaluate("frameTimes.length")
            # Keys other than Escape are dropped while paused: Right held moves nothing.
            paddle = browser.evaluate("paddleMiddle()")
            browser.send("Input.dispatchKeyEvent", type="rawKeyDown", code="ArrowRight",
                         key="ArrowRight", windowsVirtualKeyCode=39)
            time.sleep(0.5)
            browser.send("Input.dispatchKeyEvent", type="keyUp", code="ArrowRight",
                         key="ArrowRight", windowsVirtualKeyCode=39)
            still = browser.evaluate("[frameTimes.length, paddleMiddle()]")
            if still[0] > frames + 1 or still[1] != paddle:
                raise AssertionError(f"the game went on while paused: {still[0] - frames} frames, "
                                     f"paddle {paddle} -> {still[1]}")
            browser.key(code, key)
            browser.wait_for(f"!{SIGN}", 30, "the pause sign to go")
            browser.wait_for(f"frameTimes.length > {still[0]} + 20", 30, "play to go on")
            browser.wait_for("audioContext.state === 'running'", 30, "the sound to go on")
            print(f"{code} pauses play, with its sign, the sound held and keys dropped, and "
                  "goes on again")

        # M: the output turns silent while the voice plays on, and back.
        browser.wait_for("outputRecording(100).then(r => r.samples.some(s => Math.abs(s) > 0.01))",
                         30, "the music on the output")
        browser.key("KeyM", 77)
        wait_for_sign(browser, "静音 / Muted", "the muted sign")
        time.sleep(0.3)
        if output_level(browser) > 1e-3:
            raise AssertionError("the output is not silent after M")
        if not browser.evaluate("voiceRecordings(100).then(v => v[0].samples.some(s => Math.abs(s) > 0.01))"):
            raise AssertionError("the music did not play on silently after M")
        browser.wait_for(f"!{SIGN}", 30, "the brief sign to go")
        browser.key("KeyM", 77)
        wait_for_sign(browser, "取消静音 / Sound on", "the sound-on sign")
        browser.wait_for("outputRecording(100).then(r => r.samples.some(s => Math.abs(s) > 0.01))",
                         30, "the music on the output again")
        print("M turns the output silent while the music plays on, and back, each with its sign")

        # Escape reaches the game while paused, and ends it.
        browser.key("KeyP", 80)
        wait_for_sign(browser, "暂停 / Paused", "the pause sign")
        browser.key("Escape", 27)
        browser.wait_for(END_PANEL_SHOWN, 30, "the end of the run")
        if "You left the game" not in page.text("#end"):
            raise AssertionError(f"Escape while paused: {page.text('#end')!r}")
        if browser.evaluate(SIGN):
            raise AssertionError("the pause sign stays after the run")
        print("Escape while paused ends the run, and the sign goes")
    finally:
        page.close()


def click(browser, x, y):
    for kind in ("mousePressed", "mouseReleased"):
        browser.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


def middle_of(browser, selector):
    return browser.evaluate(f"""(() => {{
        const box = document.querySelector({selector!r}).getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];
    }})()""")


BUTTONS = """[...document.querySelectorAll('#toolbar button')].map(b => {
    const box = b.getBoundingClientRect();
    return { id: b.id, name: b.getAttribute('aria-label'), pressed: b.getAttribute('aria-pressed'),
             width: box.width, height: box.height, left: box.left, top: box.top,
             right: box.right, bottom: box.bottom, shown: b.checkVisibility() };
})"""
DESCRIPTION = """(() => {
    const canvas = document.getElementById('field');
    return { role: canvas.getAttribute('role'), name: canvas.getAttribute('aria-label'),
             description: document.getElementById(canvas.getAttribute('aria-describedby'))
                 .textContent };
})()"""
HINT = "document.getElementById('hint').checkVisibility() && document.getElementById('hint').innerText"


def check_buttons(browser, width, height, what):
    """The page's three buttons: shown inside the page, 44 CSS px or more, named."""
    buttons = browser.evaluate(BUTTONS)
    for button in buttons:
        if not button["shown"] or min(button["width"], button["height"]) < 44:
            raise AssertionError(f"{what}: {button['id']} is not shown at 44 px: {button}")
        if button["left"] < 0 or button["top"] < 0 or button["right"] > width or \
                button["bottom"] > height:
            raise AssertionError(f"{what}: {button['id']} is outside the page: {button}")
        if not button["name"] or button["pressed"] not in ("true", "false"):
            raise AssertionError(f"{what}: {button['id']} has no name or state: {button}")
    return buttons


def test_controls(args):
    page = Page(args.site, hooks=[page_hooks.FRAME_TIMES, page_hooks.AUDIO_TAP])
    browser = page.browser
    try:
        about = browser.evaluate(DESCRIPTION)
        if about["role"] != "img" or "vod" not in about["name"] or \
                "Press Enter or click to start" not in about["description"] or \
                "24 bricks" not in about["description"]:
            raise AssertionError(f"the canvas's name and description: {about}")
        hint = browser.wait_for(HINT, 30, "the title's hint")
        if "按回车键或点击画面开始" not in hint or "Press Enter or click to start" not in hint:
            raise AssertionError(f"the title's hint on a desktop: {hint!r}")
        buttons = check_buttons(browser, WIDTH, HEIGHT, "desktop")
        print("the canvas has a name and describes the title, its rules and keys; the hint says "
              "Enter or a click starts; " + ", ".join(f"{b['name']} {b['width']:.0f} px"
                                                      for b in buttons))

        # A click on the title starts play.
        click(browser, WIDTH / 2, HEIGHT * 0.7)
        browser.wait_for(PLAYING, 30, "play after a click on the title")
        for _ in range(30):
            browser.key("F3", 114)
        if browser.evaluate(HINT) or "Play is on" not in browser.evaluate(DESCRIPTION)["description"]:
            raise AssertionError("in play the hint stays or the description still tells the title")
        print("a click on the title starts play; the hint goes and the description says play is on")

        # The pause button does what P does, and gives the focus back.
        pause = middle_of(browser, "#pause-button")
        click(browser, *pause)
        wait_for_sign(browser, "暂停 / Paused", "the pause sign after the button")
        browser.wait_for("document.getElementById('pause-button').getAttribute('aria-pressed') "
                         "=== 'true'", 30, "the pause button pressed")
        if browser.evaluate("document.activeElement.id"):
            raise AssertionError("the pause button keeps the focus after a click")
        frames = browser.evaluate("frameTimes.length")
        time.sleep(0.5)
        if browser.evaluate("frameTimes.length") > frames + 1:
            raise AssertionError("play went on after the pause button")
        click(browser, *pause)
        browser.wait_for(f"!{SIGN}", 30, "the pause sign to go")
        browser.wait_for(f"frameTimes.length > {frames} + 20", 30, "play to go on")
        print("the pause button pauses and goes on, as P does, and shows its state")

        browser.wait_for("audioContext.state === 'running'", 30, "Web Audio to run")
        mute = middle_of(browser, "#mute-button")
        click(browser, *mute)
        wait_for_sign(browser, "静音 / Muted", "the muted sign after the button")
        browser.wait_for("document.getElementById('mute-button').getAttribute('aria-pressed') "
                         "=== 'true'", 30, "the mute button pressed")
        time.sleep(0.3)
        if output_level(browser) > 1e-3:
            raise AssertionError("the output is not silent after the mute button")
        click(browser, *mute)
        wait_for_sign(browser, "取消静音 / Sound on", "the sound-on sign after the button")
        print("the mute button turns the sound off and on, as M does")

        click(browser, *middle_of(browser, "#fullscreen-button"))
        browser.wait_for("document.fullscreenElement !== null && document.getElementById("
                         "'fullscreen-button').getAttribute('aria-pressed') === 'true'", 30,
                         "fullscreen after its button")
        browser.key("F11", 122)
        browser.wait_for("document.fullscreenElement === null", 30, "fullscreen to end on F11")
        print("the fullscreen button and F11 take the page into fullscreen and out")
    finally:
        page.close()


def seeded(best):
    """A hook: the browser keeps best as the best effective score before the page loads."""
    return f"localStorage.setItem('vod.best-effective-score', {best!r});"


# The colours of the panel's texts against its ground, as contrast ratios; its button's size.
PANEL_LOOK = """(() => {
    const rgb = (colour) => colour.match(/[\\d.]+/g).slice(0, 3).map(Number);
    const luminance = ([r, g, b]) => {
        const linear = (c) => { c /= 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const contrast = (a, b) => {
        const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
        return (x + 0.05) / (y + 0.05);
    };
    const panel = document.getElementById('end');
    const ground = (element) => {
        for (let e = element; e; e = e.parentElement) {
            const colour = getComputedStyle(e).backgroundColor;
            if (!colour.startsWith('rgba(0, 0, 0, 0)') && colour !== 'transparent') return rgb(colour);
        }
        return [0, 0, 0];
    };
    const texts = [...panel.querySelectorAll('span')].filter(s => s.textContent.trim())
        .map(s => ({ text: s.textContent, ratio: contrast(rgb(getComputedStyle(s).color), ground(s)) }));
    const button = panel.querySelector('button').getBoundingClientRect();
    return { texts, button: [button.width, button.height], role: panel.getAttribute('role'),
             label: document.getElementById(panel.getAttribute('aria-labelledby')).innerText,
             focused: document.activeElement === panel.querySelector('button'),
             ground: getComputedStyle(panel).backgroundColor };
})()"""

RELOADED = "window.notReloaded === undefined && window.presentTimes && presentTimes.length > 0"


def test_end_panel(args):
    page = Page(args.site, hooks=[seeded("5.5")])
    browser = page.browser
    try:
        start_play(browser)
        browser.key("F1", 112)
        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
        look = browser.evaluate(PANEL_LOOK)
        low = [t for t in look["texts"] if t["ratio"] < 4.5]
        if low or min(look["button"]) < 44:
            raise AssertionError(f"the panel's contrast or button size: {low}, {look['button']}")
        if look["role"] != "dialog" or "You won" not in look["label"] or not look["focused"]:
            raise AssertionError(f"the panel is no dialog named by its outcome with the focus: "
                                 f"{look}")
        print(f"the end panel: a dialog named '{look['label']}', its button focused, "
              f"{look['button'][0]:.0f} x {look['button'][1]:.0f} px; its texts' contrast "
              f"{min(t['ratio'] for t in look['texts']):.1f}:1 or more")
        panel = page.text("#end")
        if "Best effective score 5.5" not in panel or browser.evaluate(
                "localStorage.getItem('vod.best-effective-score')") != "5.5":
            raise AssertionError(f"a run with cheats changed the best, or hid it: {panel!r}")
        print("a run with cheats is marked and leaves the best as it was, which the panel shows")

        # Enter plays again wherever the focus is.
        browser.evaluate("document.activeElement.blur(); window.notReloaded = true")
        browser.key("Enter", 13)
        browser.wait_for(RELOADED, 30, "the next run after Enter")
        print("Enter on the end panel, the focus elsewhere, starts the next run")

        # A run without cheats that beats the best is kept: the host's report of such a run,
        # as the program gives it at its end (a natural win takes minutes).
        browser.evaluate("vod.host.finished(112, 'YOU WIN!\\nEffective scores:   12.5\\n', "
                         "'Effective scores:   12.5', 0)")
        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
        panel = page.text("#end")
        if "A new best effective score" not in panel or browser.evaluate(
                "localStorage.getItem('vod.best-effective-score')") != "12.5":
            raise AssertionError(f"a better run without cheats is not kept: {panel!r}")
        print("a better run without cheats is kept as the best")
    finally:
        page.close()

    # Without storage the panel says nothing of a best.
    no_storage = """Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('storage is off', 'SecurityError'); } });"""
    page = Page(args.site, hooks=[no_storage])
    try:
        page.browser.evaluate("vod.host.finished(112, 'YOU WIN!\\nEffective scores:   12.5\\n', "
                              "'Effective scores:   12.5', 0)")
        page.browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
        panel = page.text("#end")
        if "best" in panel.lower() or "最高" in panel:
            raise AssertionError(f"without storage the panel speaks of a best: {panel!r}")
        print("without storage the panel says nothing of a best")
    finally:
        page.close()


def paddle_at_rest(browser, what):
    """The paddle stays where it is for half a second."""
    before = browser.evaluate("paddleMiddle()")
    time.sleep(0.5)
    if browser.evaluate("paddleMiddle()") != before:
        raise AssertionError(f"the paddle moved: {what}")
    return before


def test_pad(args):
    page = Page(args.site, hooks=[page_hooks.GAME_PAD])
    browser = page.browser
    try:
        hint = browser.wait_for(f"(h => h && h.includes('Press A to start') && h)({HINT})", 30,
                                "the hint for a game pad")
        browser.evaluate("testPad.buttons[0].pressed = true")
        browser.wait_for(PLAYING, 30, "play after the pad's A button")
        browser.evaluate("testPad.buttons[0].pressed = false")
        print(f"with a game pad the hint says {hint!r}, and its A button starts play")
        for _ in range(30):
            browser.key("F3", 114)
        hold_moves_paddle(browser, lambda: browser.evaluate("testPad.buttons[14].pressed = true"),
                          lambda: browser.evaluate("testPad.buttons[14].pressed = false"), -1,
                          "the D-pad")
        # The stick takes hold past half its travel and lets go under a third.
        browser.evaluate("testPad.axes[0] = 0.45")
        paddle_at_rest(browser, "the stick under half its travel")
        browser.evaluate("testPad.axes[0] = 0.9")
        start = browser.wait_for(f"(p => p > {browser.evaluate('paddleMiddle()')} + 20 && p)"
                                 "(paddleMiddle())", 30, "the stick to move the paddle")
        browser.evaluate("testPad.axes[0] = 0.4")
        browser.wait_for(f"paddleMiddle() > {start} + 20", 30,
                         "the stick held above a third to keep moving the paddle")
        browser.evaluate("testPad.axes[0] = 0.3")
        browser.wait_for("(() => { const a = paddleMiddle(); return new Promise(r => "
                         "setTimeout(() => r(paddleMiddle() === a), 300)); })()", 30,
                         "the stick under a third to let go")
        print("the pad's D-pad and stick move the paddle, the stick with the platform's "
              "thresholds (half its travel to take hold, a third to let go)")

        browser.key("F1", 112)
        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
        browser.evaluate("window.notReloaded = true; testPad.buttons[9].pressed = true")
        browser.wait_for(RELOADED, 30, "the next run after Start on the end panel")
        print("the pad's Start on the end panel starts the next run")
    finally:
        page.close()


def copy_site(args, name, change=None):
    """A copy of the site in the work folder, changed by change(folder) if given."""
    site = os.path.join(args.work, name)
    shutil.copytree(args.site, site)
    if change is not None:
        change(site)
    return site


def cut(name):
    """A change that cuts a site's file to half its length, as an upload caught half-way."""
    def change(site):
        path = os.path.join(site, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(data[:len(data) // 2])
    return change


def append(name, text):
    def change(site):
        with open(os.path.join(site, name), "a") as f:
            f.write(text)
    return change


RETRY = "[...document.querySelectorAll('#notice button')].some(b => b.innerText.includes('Try again'))"


def wait_for_words(page, expected, what, timeout=30):
    """The page says expected, and offers to try again."""
    deadline = time.monotonic() + timeout
    while expected not in page.text("body"):
        if time.monotonic() > deadline:
            raise AssertionError(f"{what}: the page does not say {expected!r}: "
                                 f"{page.text('body')!r}")
        time.sleep(0.05)


def test_failures(args):
    cases = [
        ("no vod.wasm", copy_site(args, "no-wasm", lambda s: os.remove(os.path.join(s, "vod.wasm"))),
         None, "vod.wasm could not be fetched: HTTP 404"),
        ("a cut-off vod.wasm", copy_site(args, "cut-wasm", cut("vod.wasm")), None,
         "vod.wasm is damaged or incomplete"),
        ("no vod.js", copy_site(args, "no-js", lambda s: os.remove(os.path.join(s, "vod.js"))), None,
         "vod.js could not be fetched: HTTP 404"),
        ("no sounds.wasm",
         copy_site(args, "no-sounds", lambda s: os.remove(os.path.join(s, "sounds.wasm"))), None,
         "sounds.wasm could not be fetched: HTTP 404"),
        ("a font of another version",
         copy_site(args, "other-font", append("fonts/face-0.woff2", "another")), None,
         "fonts/face-0.woff2 is damaged or incomplete"),
        ("a module of another version", copy_site(args, "other-module",
                                                  append("js/clock.js", "\n// another\n")),
         None, "do not match this page"),
        ("JavaScript off", args.site,
         lambda b: b.send("Emulation.setScriptExecutionDisabled", value=True), "needs JavaScript"),
    ]
    for what, site, setup, expected in cases:
        page = Page(site, setup=setup, wait_for_frame=False)
        try:
            wait_for_words(page, expected, what)
            if setup is None and not page.browser.evaluate(RETRY):
                raise AssertionError(f"{what}: the page offers no retry")
            print(f"{what}: the page says so" + (", with a retry" if setup is None else ""))
        finally:
            page.close()


def test_stall(args):
    """A file that stops arriving half-way, and one that never answers: the page says which
    stalled once the limit (10 s) has passed without a byte, and its retry loads the game once
    the connection is back."""
    server = Server(args.site)
    size = os.path.getsize(os.path.join(args.site, "vod.wasm"))
    server.stall("vod.wasm", size // 2)
    page = Page(args.site, server=server, wait_for_frame=False)
    browser = page.browser
    try:
        started = time.monotonic()
        # The bar counts every file the page fetches: all but half of vod.wasm came.
        listing = json.loads(browser.wait_for(
            "(document.getElementById('build-files') || {}).textContent", 30, "the page"))
        total = sum(entry["size"] for entry in listing.values())
        expected = 100 * (total - (size - size // 2)) / total
        bar = browser.wait_for(f"""(() => {{
            const bar = document.querySelector('#progress div');
            const width = bar ? parseFloat(bar.style.width) : 0;
            return Math.abs(width - {expected}) < 3 && width;
        }})()""", 30, f"the progress bar at {expected:.0f} %")
        wait_for_words(page, "vod.wasm stalled", "vod.wasm cut off", timeout=40)
        print(f"vod.wasm stopped half-way: the progress bar at {bar:.0f} % (every file's bytes "
              f"that came); after {time.monotonic() - started:.0f} s the page says it stalled, "
              "with a retry")
        server.lift()
        browser.evaluate("document.querySelector('#notice button').click()")
        browser.wait_for("window.presentTimes && presentTimes.length > 0", 30,
                         "the title after the retry")
        print("once the connection is back, the retry loads the game")
    finally:
        page.close()

    server = Server(args.site)
    server.stall("js/input.js", -1)
    page = Page(args.site, server=server, wait_for_frame=False)
    try:
        wait_for_words(page, "page.js did not arrive", "a module that never answers", timeout=40)
        if not page.browser.evaluate(RETRY):
            raise AssertionError("a stalled module: the page offers no retry")
        print("a module of page.js that never answers: the page says so, with a retry")
    finally:
        page.close()


def build_like(args, name, source, change):
    """Another build of the page: a copy of the site source with a change, assembled as the
    build assembles it, so that its lists and hashes are its own."""
    site = os.path.join(args.work, name)
    shutil.copytree(source, site)
    change(site)
    subprocess.run([sys.executable, args.assemble, site, args.page_dir, args.icon,
                    os.path.join(args.work, name + ".zip")], check=True)
    return site


def put(source, served, names=None, dates=None):
    """Copies a site's files (or those named) over the served folder, as an upload does, with
    their dates set to dates (seconds since the epoch) if given."""
    for root, _, files in os.walk(source):
        for file in files:
            name = os.path.relpath(os.path.join(root, file), source)
            if names is not None and name not in names:
                continue
            target = os.path.join(served, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(root, file), target)
            if dates is not None:
                os.utime(target, (dates, dates))


CACHES = "caches.keys().then(k => k.filter(n => n.startsWith('vod-')).sort().join(' '))"
PAGE_VERSION = "document.querySelector('script[src=\"page.js\"]').integrity"


PLAYS = ("window.presentTimes && presentTimes.length > 0 && "
         "document.getElementById('notice').classList.contains('gone')")


def reload_and_play(page, what):
    page.browser.send("Page.reload")
    page.browser.wait_for(PLAYS, 30, what)


def come_back(page, what):
    """The player closes the page and opens it again: the worker that served it has no page
    left, so that a new version it found takes over at once (with the page open, the browser
    lets the old worker finish its work first, some 30 s)."""
    browser = page.browser
    browser.send("Page.navigate", url="about:blank")
    deadline = time.monotonic() + 30
    while True:
        browser.evaluate("0")  # the events so far
        status = {}
        for event in browser.events:
            if event["method"] == "ServiceWorker.workerVersionUpdated":
                for version in event["params"]["versions"]:
                    status[version["versionId"]] = version["status"]
        if "installed" not in status.values():
            break  # no new version waiting any more
        if time.monotonic() > deadline:
            raise AssertionError(f"{what}: the new version is still waiting: {status}")
        time.sleep(0.05)
    browser.send("Page.navigate", url=page.url)
    browser.wait_for(PLAYS, 30, what)


def test_upload(args):
    """Uploads that cannot break the page: a new version caught half-way, with and without the
    service worker, its completion, a rollback with older dates, and a worker's damaged cache."""
    old = args.site
    new = build_like(args, "new-build", old, append("vod.js", "\n// another build\n"))
    served = copy_site(args, "served")
    with open(os.path.join(old, "sw.js")) as f:
        old_cache = f.read().split('const cacheName = "', 1)[1].split('"', 1)[0]
    with open(os.path.join(new, "sw.js")) as f:
        new_cache = f.read().split('const cacheName = "', 1)[1].split('"', 1)[0]

    # Without a worker (a first visit): the new page over the old vod.js says the site is being
    # updated, and its retry plays once the upload is complete.
    put(new, served, {"index.html", "sw.js"})
    page = Page(served, wait_for_frame=False)
    try:
        wait_for_words(page, "vod.js is damaged or incomplete", "a half upload, first visit")
        print("first visit during an upload: the page says vod.js does not match it, with a retry")
        put(new, served)
        page.browser.evaluate("document.querySelector('#notice button').click()")
        page.browser.wait_for("window.presentTimes && presentTimes.length > 0", 30,
                              "the game after the upload")
        print("the upload complete, the retry plays")
    finally:
        page.close()

    put(old, served)
    page = Page(served)
    browser = page.browser
    try:
        browser.send("ServiceWorker.enable")  # for come_back
        browser.wait_for("navigator.serviceWorker.controller !== null", 30, "the worker")
        browser.wait_for(f"{CACHES}.then(k => k === {old_cache!r})", 30, "the worker's cache")
        # A new sw.js over a vod.wasm partly written: the worker keeps the old version whole.
        put(new, served, {"index.html", "sw.js", "page.js"})
        cut("vod.wasm")(served)
        for _ in range(2):
            reload_and_play(page, "the old version during the upload")
        browser.wait_for("navigator.serviceWorker.getRegistration().then(r => !r.installing)",
                         30, "the new version's install to end")
        kept = browser.evaluate(CACHES)
        if kept != old_cache:
            raise AssertionError(f"during the upload the worker keeps {kept}, not {old_cache}")
        print("a new sw.js over a half-written vod.wasm: the worker keeps the old version, "
              "which plays on every reload")

        put(new, served)
        reload_and_play(page, "a load that finds the new version")
        browser.wait_for(f"{CACHES}.then(k => k.includes({new_cache!r}))", 30,
                         "the new version kept")
        come_back(page, "the new version")
        browser.wait_for(f"{CACHES}.then(k => k === {new_cache!r})", 30,
                         "the old version's cache to go")
        with open(os.path.join(new, "index.html")) as f:
            if f"integrity=\"{browser.evaluate(PAGE_VERSION)}\"" not in f.read():
                raise AssertionError("the new version's page is not the one shown")
        print("the upload complete: a load finds and keeps the new version, which a later one "
              "shows")

        # A rollback: the old files again, with older dates than those they replace.
        put(old, served, dates=time.time() - 30 * 86400)
        reload_and_play(page, "a load that finds the rollback")
        browser.wait_for(f"{CACHES}.then(k => k.includes({old_cache!r}))", 30,
                         "the rollback kept")
        come_back(page, "the rollback")
        browser.wait_for(f"{CACHES}.then(k => k === {old_cache!r})", 30,
                         "the new version's cache to go")
        with open(os.path.join(old, "index.html")) as f:
            if f"integrity=\"{browser.evaluate(PAGE_VERSION)}\"" not in f.read():
                raise AssertionError("the rollback's page is not the one shown")
        print("a rollback with older dates arrives as a new version does")

        # A damaged file in the worker's cache: the load fails, and the page clears the caches
        # and loads from the network.
        browser.evaluate(f"caches.open({old_cache!r}).then(c => c.put('vod.wasm', "
                         "new Response('damaged')))")
        reload_and_play(page, "the page loaded again from the network")
        size = os.path.getsize(os.path.join(old, "vod.wasm"))
        browser.wait_for(f"caches.match('vod.wasm').then(r => r ? r.arrayBuffer() : null)"
                         f".then(b => b !== null && b.byteLength === {size})", 30,
                         "the worker's cache filled again")
        print("a damaged cache: the page clears it and loads from the network, and the worker "
              "fills its cache again, checked")
    finally:
        page.close()


def test_offline(args):
    page = Page(args.site)
    browser = page.browser
    try:
        missing = page.failed_responses()
        if missing:
            raise AssertionError(f"the page asks for files that are not there: {missing}")
        browser.wait_for("navigator.serviceWorker.controller !== null", 30,
                         "the service worker to take the page")
        manifest = browser.evaluate("fetch('manifest.webmanifest').then(r => r.json())")
        if not manifest.get("icons"):
            raise AssertionError("the manifest names no icons")
        page.stop_serving()
        browser.send("Page.reload")
        browser.wait_for("window.presentTimes && presentTimes.length > 0", 30,
                         "the title without a server")
        start_play(browser)
        print("with its server gone, the page loads and plays")
    finally:
        page.close()


def test_sounds(args):
    page = Page(args.site, hooks=[page_hooks.MADE_SOUNDS])
    try:
        made = page.browser.wait_for(
            "madeSoundHashes().then(h => Object.keys(h).length === 3 && h)", 60, "the sounds")
        for name, digest in sorted(made.items()):
            with open(os.path.join(args.resources, name), "rb") as f:
                expected = hashlib.sha256(f.read()).hexdigest()
            if digest != expected:
                raise AssertionError(f"the page's {name} differs from resources/{name}")
            print(f"{name}: the page's bytes are the committed file's (SHA-256 {digest[:16]}...)")
    finally:
        page.close()


SCENARIOS = {"title": test_title, "play": test_play, "lose": test_lose, "escape": test_escape,
             "phone": test_phone, "hidden": test_hidden, "pause": test_pause,
             "controls": test_controls, "end": test_end_panel, "sizes": test_sizes,
             "pad": test_pad,
             "failures": test_failures, "stall": test_stall, "upload": test_upload,
             "offline": test_offline, "sounds": test_sounds}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--site", required=True)
    parser.add_argument("--headless", help="vod-headless, for the title's reference frame")
    parser.add_argument("--resources", help="the committed resource files, for the sounds")
    parser.add_argument("--assemble", help="assemble_site.py, for another build of the page")
    parser.add_argument("--page-dir", help="the page's source folder, for another build")
    parser.add_argument("--icon", help="the game's icon, for another build")
    parser.add_argument("--out", help="where the screenshots go (default: a temporary folder)")
    parser.add_argument("--pacing-seconds", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vod-web-test-") as work:
        args.work = work
        args.out = args.out or work
        os.makedirs(args.out, exist_ok=True)
        SCENARIOS[args.scenario](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
