#!/usr/bin/env python3
"""The page's share of a core beside a bare page's, in one headless Chromium: the bare page
puts an 800 x 600 image on a canvas every animation frame; vod's page is measured on its title
and in play (Enter, then F3 enough times that the game is not lost). Each figure is the
change of the renderer's TaskDuration over the wall time (Performance.getMetrics), the median of
--rounds rounds taken in turn, so that the machine's noise falls on all three alike. Also the
play-frame pacing (the game's frames, as the host hands them to the page), and beside it the
floor: a page that does nothing but wait 15 ms at a time on a millisecond clock as vod's page
waits (a timer to just short of the deadline, then turns of the event loop); the canvas's puts
against the display's frames; and the first title frame after navigation, the median of
--loads loads, on a first visit (the browser's cache and the page's storage cleared) and on a
return (the service worker's files).
Prints one "NAME VALUE" line a figure, for bench/run:

  bare_cpu title_cpu play_cpu   per cent of a core
  title_ratio play_ratio        the page's share over the bare page's
  play_interval_mean play_interval_p99     milliseconds between the game's frames in play
  floor_interval_mean floor_interval_p99   the same for the bare waiting page
  play_frames_per_second play_puts_per_second display_frames_per_second   in play
  first_frame_first_visit_ms first_frame_return_ms   medians, from the navigation's start

  web_cpu.py --site build/web/site [--seconds 4] [--rounds 3] [--windowed]

With --windowed, Chromium has a window on the X display in DISPLAY (an Xvfb) instead of
running headless."""

import argparse
import functools
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
from page_hooks import DISPLAY_FRAMES, FRAME_TIMES, PRESENT_TIMES  # noqa: E402

BARE_PAGE = """<!doctype html>
<title>bare</title>
<style>html, body { margin: 0; background: #000; }</style>
<canvas id="c" width="800" height="600"></canvas>
<script>
const context = document.getElementById("c").getContext("2d", { alpha: false });
const image = context.createImageData(800, 600);
for (let i = 0; i < image.data.length; ++i) image.data[i] = (i * 7) & 255;
function frame() {
  context.putImageData(image, 0, 0);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>
"""

FLOOR_PAGE = """<!doctype html>
<title>floor</title>
<script>
window.presentTimes = [];
const channel = new MessageChannel();
let next = null;
channel.port1.onmessage = () => next();
let lateness = 0.5;
// The game's clock in whole milliseconds since the epoch, as the program reads it.
const epochNow = () => performance.timeOrigin + performance.now();
function wait(deadline) {
  const remaining = deadline - epochNow();
  if (remaining <= 0) {
    frame();
    return;
  }
  const sleep = Math.round(remaining - lateness);
  if (sleep >= 1) {
    const due = performance.now() + sleep;
    scheduler.postTask(() => {
      lateness += (Math.min(Math.max(performance.now() - due, 0), 3) - lateness) / 16;
      wait(deadline);
    }, { delay: sleep, priority: "user-blocking" });
  } else {
    next = () => wait(deadline);
    channel.port2.postMessage(0);
  }
}
function frame() {
  presentTimes.push(performance.now());
  wait(Math.floor(epochNow()) + 15);
}
frame();
</script>
"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Site:
    """The page's folder and the bare page, each served on 127.0.0.1."""

    def __init__(self, site, bare_dir):
        self.servers = []
        self.site = self._serve(site)
        bare = self._serve(bare_dir)
        self.bare = bare + "bare.html"
        self.floor = bare + "floor.html"

    def _serve(self, directory):
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Quiet, directory=directory))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.servers.append(server)
        return f"http://127.0.0.1:{server.server_address[1]}/"

    def close(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()


def task_seconds(browser):
    metrics = browser.send("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def share(browser, seconds):
    """The renderer's main-thread share of a core over the next seconds."""
    before, start = task_seconds(browser), time.monotonic()
    time.sleep(seconds)
    return (task_seconds(browser) - before) / (time.monotonic() - start)


def open_page(browser, url, wait_for):
    browser.send("Page.navigate", url=url)
    browser.wait_for(wait_for, 30, url)


def first_frames(browser, url, loads, first_visit):
    """The first title frame's time after the navigation's start, over loads loads: on a first
    visit each (nothing kept of the site), or on a return (its service worker in place)."""
    times = []
    origin = url.rstrip("/")
    for _ in range(loads):
        if first_visit:
            browser.send("Page.navigate", url="about:blank")
            browser.send("Storage.clearDataForOrigin", origin=origin, storageTypes="all")
            browser.send("Network.clearBrowserCache")
        else:
            open_page(browser, url, "navigator.serviceWorker.controller !== null")
        open_page(browser, url, "window.presentTimes.length > 0")
        times.append(browser.evaluate("presentTimes[0]"))
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--seconds", type=float, default=4)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--windowed", action="store_true")
    parser.add_argument("--loads", type=int, default=9)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vod-web-cpu-") as bare_dir:
        with open(os.path.join(bare_dir, "bare.html"), "w") as f:
            f.write(BARE_PAGE)
        with open(os.path.join(bare_dir, "floor.html"), "w") as f:
            f.write(FLOOR_PAGE)
        site = Site(args.site, bare_dir)
        browser = cdp.Browser(800, 600, headless=not args.windowed)
        figures = {"bare": [], "title": [], "play": []}
        intervals = []
        floor = []
        counts = {"frames": 0, "puts": 0, "display": 0, "seconds": 0}
        try:
            browser.send("Page.enable")
            browser.send("Network.enable")
            browser.send("Performance.enable")
            for hook in (PRESENT_TIMES, FRAME_TIMES, DISPLAY_FRAMES):
                browser.send("Page.addScriptToEvaluateOnNewDocument", source=hook)
            first_visit = first_frames(browser, site.site, args.loads, True)
            returning = first_frames(browser, site.site, args.loads, False)
            for _ in range(args.rounds):
                open_page(browser, site.bare, "window.presentTimes !== undefined")
                time.sleep(1)
                figures["bare"].append(share(browser, args.seconds))

                open_page(browser, site.site, "window.presentTimes.length > 0")
                time.sleep(2)  # past the first title frames, while the host learns their length
                figures["title"].append(share(browser, args.seconds))

                # Each miss costs 50 and below -100 the game is lost: F3's 100 points a press
                # keep it going through the measurement, which nothing else disturbs.
                browser.key("Enter", 13)
                for _ in range(30):
                    browser.key("F3", 114)
                time.sleep(1)
                since = browser.evaluate("performance.now()")
                started = time.monotonic()
                figures["play"].append(share(browser, args.seconds))
                times, puts, shown = browser.evaluate(
                    f"[frameTimes, presentTimes, displayFrames].map(l => l.filter(t => t >= {since}))")
                intervals += [b - a for a, b in zip(times, times[1:])]
                counts["seconds"] += time.monotonic() - started
                counts["frames"] += len(times)
                counts["puts"] += len(puts)
                counts["display"] += len(shown)

                open_page(browser, site.floor, "window.presentTimes.length > 0")
                since = browser.evaluate("performance.now()")
                time.sleep(args.seconds)
                times = browser.evaluate(f"presentTimes.filter(t => t >= {since})")
                floor += [b - a for a, b in zip(times, times[1:])]
        finally:
            browser.close()
            site.close()
    medians = {name: statistics.median(values) for name, values in figures.items()}
    for name in ("bare", "title", "play"):
        print(f"{name}_cpu {100 * medians[name]:.1f}")
    for name in ("title", "play"):
        print(f"{name}_ratio {medians[name] / medians['bare']:.2f}")
    for name, values in (("play", intervals), ("floor", floor)):
        values.sort()
        if values:
            print(f"{name}_interval_mean {statistics.mean(values):.2f}")
            print(f"{name}_interval_p99 {values[int(len(values) * 0.99)]:.2f}")
    for name, key in (("play_frames", "frames"), ("play_puts", "puts"),
                      ("display_frames", "display")):
        print(f"{name}_per_second {counts[key] / counts['seconds']:.1f}")
    print(f"first_frame_first_visit_ms {statistics.median(first_visit):.0f}")
    print(f"first_frame_return_ms {statistics.median(returning):.0f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
