#!/usr/bin/env python3
"""Browser tests of vod's page: headless Chromium loads it from a server on 127.0.0.1 and is
driven through the DevTools protocol. One scenario per run:

  title   the title screenshot equals vod-headless's title frame, and at twice the size is
          made of its pixels doubled; prints the first-frame time
  play    Enter starts play with the brick ramp and Web Audio; prints the frame pacing;
          F1 brings the win screen and the page reports status 112
  escape  losing the focus releases held keys; Escape on the title ends the run with status 27

Screenshots of each screen go to --out."""

import argparse
import collections
import functools
import http.server
import os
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

WIDTH, HEIGHT = 800, 600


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


def doubled(small, big, big_width, left, top):
    """Whether big shows the 800 x 600 frame small at twice its size from (left, top)."""
    for y in range(HEIGHT):
        row = small[y * WIDTH * 3:(y + 1) * WIDTH * 3]
        wide = b"".join(row[x:x + 3] * 2 for x in range(0, len(row), 3))
        for dy in (0, 1):
            start = ((top + 2 * y + dy) * big_width + left) * 3
            if big[start:start + len(wide)] != wide:
                return False
    return True


class Page:
    """The site served on 127.0.0.1 and a browser showing it; every request is checked to stay
    on 127.0.0.1."""

    def __init__(self, site):
        handler = functools.partial(Quiet, directory=site)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.browser = cdp.Browser(WIDTH, HEIGHT)
        self.browser.send("Network.enable")
        self.browser.send("Runtime.enable")
        self.browser.send("Page.enable")
        self.browser.send("Page.navigate", url=self.url)
        self.first_present = self.browser.wait_for(
            "typeof vodHost !== 'undefined' && vodHost.firstPresent", 30,
            "the first title frame")

    def requests(self):
        self.browser.evaluate("0")  # collects the events sent so far
        return [e["params"]["request"]["url"] for e in self.browser.events
                if e["method"] == "Network.requestWillBeSent"]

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
            self.server.shutdown()
            self.server.server_close()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def shot(page, out, name):
    png = page.browser.screenshot()
    with open(os.path.join(out, name + ".png"), "wb") as f:
        f.write(png)
    width, height, rgb = decode_png(png)
    if (width, height) != (WIDTH, HEIGHT):
        raise AssertionError(f"{name}: screenshot is {width}x{height}, not {WIDTH}x{HEIGHT}")
    return rgb


def headless_frames(vod_headless, work):
    """vod-headless's title with the start prompt shown (second 5) and blacked out (second 6).
    Text parts outside their cells are blended over the last frame's, so the first few dozen
    title frames differ from each other in a few pixels; by second 3 they have settled."""
    script = os.path.join(work, "title.script")
    with open(script, "w") as f:
        f.write("5500 shot prompt_shown\n6500 shot prompt_hidden\n6600 tap ESCAPE\n")
    subprocess.run([vod_headless, "--script", script, "--out", work, "--max-ms", "10000"],
                   check=False, stdout=subprocess.DEVNULL, timeout=120)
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
        page.browser.wait_for("performance.now() > vodHost.firstPresent + 5500", 30, "5.5 s")
        rgb = shot(page, args.out, "title")
        for name, expected in frames.items():
            if rgb == expected:
                print(f"title screenshot equals vod-headless's frame ({name})")
                break
        else:
            for name, expected in frames.items():
                differing = sum(1 for i in range(0, len(rgb), 3) if rgb[i:i + 3] != expected[i:i + 3])
                print(f"{name}: {differing} pixels differ", file=sys.stderr)
            raise AssertionError("the title screenshot matches neither vod-headless frame")

        # A page that holds the field twice shows it at twice the size, centred, each pixel a
        # sharp 2 x 2 block.
        width, height = 1700, 1300
        page.browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=1, mobile=False)
        page.browser.wait_for("vodHost.canvas.getBoundingClientRect().width === 1600", 30,
                              "the field's new size")
        big = decode_png(page.browser.screenshot())
        if big[:2] != (width, height):
            raise AssertionError(f"the resized screenshot is {big[0]}x{big[1]}")
        if not any(doubled(expected, big[2], width, 50, 50) for expected in frames.values()):
            raise AssertionError("the field at twice the size is not the frame's 2 x 2 blocks")
        print("at twice the size each pixel is a sharp 2 x 2 block")
    finally:
        page.close()


def test_play(args):
    page = Page(args.site)
    browser = page.browser
    try:
        if browser.evaluate("vodHost.audio !== null"):
            raise AssertionError("audio started before any key")
        browser.key("Enter", 13)
        # Each miss costs 50 and below -100 the game is lost: F3's 100 points a press keep it
        # going through the test, however slowly the test runs.
        for _ in range(30):
            browser.key("F3", 114)
        # Play starts with a cleared field; its frames draw the score line and the bricks.
        start = browser.wait_for("vodHost.audio && vodHost.presents.length", 30, "audio")
        browser.wait_for("vodHost.audio.state === 'running'", 30, "Web Audio to run")
        print("Web Audio running after the first key")
        browser.wait_for(f"vodHost.presents.length > {start} + 20", 30, "play frames")
        counts = colour_counts(shot(page, args.out, "play"))
        # The ramp re-flows as bricks fall; the first 20 steps stay until the fifth one does.
        for k in range(20):
            level = 255 - 10 * k
            if counts[bytes((level, 205, level))] < 2000:
                raise AssertionError(f"step {k + 1} of the brick ramp ({level}, 205, {level}) "
                                     "is missing")
        print("the brick ramp shows")

        seconds = args.pacing_seconds
        since = browser.evaluate("performance.now()")
        time.sleep(seconds)
        times = browser.evaluate(f"vodHost.presents.filter(t => t >= {since})")
        intervals = [b - a for a, b in zip(times, times[1:])]
        if browser.evaluate("vodHost.status") is not None:
            shot(page, args.out, "ended")
            raise AssertionError(f"the run ended during the measurement, status "
                                 f"{browser.evaluate('vodHost.status')}")
        if len(intervals) < 10:
            raise AssertionError(f"only {len(times)} frames presented in {seconds} s of play")
        intervals.sort()
        mean = sum(intervals) / len(intervals)
        print(f"play-frame interval over {seconds} s: {len(intervals)} intervals, mean "
              f"{mean:.2f} ms, median {intervals[len(intervals) // 2]:.2f} ms, 95th percentile "
              f"{intervals[int(len(intervals) * 0.95)]:.2f} ms, longest {intervals[-1]:.2f} ms")

        browser.key("F1", 112)
        # The end screens show their picture and then sleep; the canvas keeps it after the run.
        browser.wait_for("vodHost.endScreen", 30, "the win screen")
        shot(page, args.out, "win")
        red = browser.evaluate("""(() => {
            const pixels = vodHost.context.getImageData(0, 0, 800, 600).data;
            let count = 0;
            for (let i = 0; i < pixels.length; i += 4) {
                if (pixels[i] === 255 && pixels[i + 1] === 0 && pixels[i + 2] === 0) ++count;
            }
            return count;
        })()""")
        if red < 500:
            raise AssertionError("the win screen's red caption is missing")
        print("F1 shows the win screen")
        status = browser.wait_for("vodHost.status !== null && String(vodHost.status)", 30,
                                  "the end of the run")
        if status != "112":
            raise AssertionError(f"the page reports status {status}, not 112")
        shot(page, args.out, "end")
        print("the page reports status 112")
    finally:
        page.close()


def test_escape(args):
    page = Page(args.site)
    browser = page.browser
    try:
        # A key held while the page loses the focus is released: no key-up would ever come.
        browser.send("Input.dispatchKeyEvent", type="rawKeyDown", code="ArrowRight",
                     key="ArrowRight", windowsVirtualKeyCode=39)
        released = browser.evaluate("""(() => {
            const held = vodHost.held.size;
            window.dispatchEvent(new Event("blur"));
            return held === 1 && vodHost.held.size === 0 &&
                   vodHost.queue[vodHost.queue.length - 1] === ((3 << 8) | 39);
        })()""")
        if not released:
            raise AssertionError("losing the focus did not release the held arrow key")
        print("focus loss releases held keys")
        browser.key("Escape", 27)
        status = browser.wait_for("vodHost.status !== null && String(vodHost.status)", 30,
                                  "the end of the run")
        if status != "27":
            raise AssertionError(f"the page reports status {status}, not 27")
        print("Escape ends the run with status 27")
    finally:
        page.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=["title", "play", "escape"])
    parser.add_argument("--site", required=True)
    parser.add_argument("--headless", help="vod-headless, for the title's reference frame")
    parser.add_argument("--out", help="where the screenshots go (default: a temporary folder)")
    parser.add_argument("--pacing-seconds", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vod-web-test-") as work:
        args.work = work
        args.out = args.out or work
        os.makedirs(args.out, exist_ok=True)
        {"title": test_title, "play": test_play, "escape": test_escape}[args.scenario](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
