#!/usr/bin/env python3
"""Renders the browser page's screenshots in this folder from a web build: the title, play, the
win screen, the lose screen and the end panel, on a desktop window (1280 x 800) and on a phone
(390 x 844 at three device pixels a CSS pixel, taken at CSS size, and its title also in the
phone's own pixels), in headless Chromium. The page runs on a virtual clock (the tests'
page_hooks.VIRTUAL_CLOCK): every run plays the same game and takes each picture at the same
moment of it, so that a render gives the same bytes every time.

  cmake --preset web && cmake --build --preset web
  docs/screenshots/browser/render.py build/web/site [--out DIR] [--check]

--out writes the pictures elsewhere; --check renders twice into a temporary folder and says
whether the two renders are byte for byte the same (status 1 if not)."""

import argparse
import base64
import filecmp
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "web"))
import browser_page  # noqa: E402
import page_hooks  # noqa: E402

DEVICES = {
    "desktop": {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False},
    "phone": {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True},
}
NAMES = ["title", "title-device-pixels", "play", "win", "end", "lose"]


def setup_for(device):
    def setup(browser):
        browser.send("Emulation.setDeviceMetricsOverride", **DEVICES[device])
        if DEVICES[device]["mobile"]:
            browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    return setup


def run_to(browser, milliseconds, what):
    """The game runs until its clock reaches milliseconds after the start, and the canvas
    shows its last frame."""
    browser.evaluate(f"virtualClock.runTo({milliseconds})")
    browser.wait_for(f"virtualClock.held() && virtualClock.now() <= {milliseconds}", 60, what)
    browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")


def save(browser, out, device, name, device_pixels=False):
    """The page at its CSS size, or in the device's own pixels, as a PNG."""
    metrics = DEVICES[device]
    scale = 1 if device_pixels else 1 / metrics["deviceScaleFactor"]
    data = browser.send("Page.captureScreenshot", format="png", clip={
        "x": 0, "y": 0, "width": metrics["width"], "height": metrics["height"],
        "scale": scale})["data"]
    path = os.path.join(out, f"{device}-{name}.png")
    with open(path, "wb") as f:
        f.write(base64.b64decode(data))


def start(browser, device):
    # Enter waits for the sounds, which a worker makes in real time: once they are in, the frame
    # that takes the key is the same at every run.
    browser.wait_for("vod.host.soundsMade()", 60, "the sounds")
    if DEVICES[device]["mobile"]:
        browser.touch("touchStart", [(195, 300, 0)])
        browser.touch("touchEnd", [])
    else:
        browser.key("Enter", 13)


def open_page(site, device):
    return browser_page.Page(site, hooks=[page_hooks.VIRTUAL_CLOCK], setup=setup_for(device))


def render(site, out, device):
    page = open_page(site, device)
    browser = page.browser
    try:
        # The title with its start prompt shown: its blink is a second on, a second off.
        run_to(browser, 5500, "5.5 s of title")
        save(browser, out, device, "title")
        if DEVICES[device]["deviceScaleFactor"] > 1:
            # The field drawn at the device's pixels, text and all: the page as the phone shows it.
            save(browser, out, device, "title-device-pixels", device_pixels=True)
        start(browser, device)
        for _ in range(30):
            browser.key("F3", 114)
        run_to(browser, 7500, "2 s of play")
        browser.wait_for(browser_page.PLAYING, 30, "play")
        save(browser, out, device, "play")
        browser.key("F1", 112)
        run_to(browser, 7600, "the win screen")
        save(browser, out, device, "win")
        browser.evaluate("virtualClock.runTo(20000)")  # past the win screen's 4 s: the run ends
        browser.wait_for(browser_page.END_PANEL_SHOWN, 30, "the end panel")
        browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        save(browser, out, device, "end")
    finally:
        page.close()
    page = open_page(site, device)
    browser = page.browser
    try:
        run_to(browser, 1000, "a second of title")
        start(browser, device)
        run_to(browser, 2000, "a second of play")
        browser.key("F2", 113)
        run_to(browser, 2100, "the lose screen")
        save(browser, out, device, "lose")
    finally:
        page.close()


def render_all(site, out):
    for device in DEVICES:
        render(site, out, device)


def main():
    parser = argparse.ArgumentParser(description="Renders the browser page's screenshots.")
    parser.add_argument("site")
    parser.add_argument("--out", default=HERE)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if not args.check:
        os.makedirs(args.out, exist_ok=True)
        render_all(args.site, args.out)
        for device in DEVICES:
            for name in NAMES:
                path = os.path.join(args.out, f"{device}-{name}.png")
                if os.path.exists(path):
                    print(f"wrote {os.path.relpath(path)}")
        return 0
    with tempfile.TemporaryDirectory(prefix="vod-render-") as work:
        renders = [os.path.join(work, "first"), os.path.join(work, "second")]
        for folder in renders:
            os.makedirs(folder)
            render_all(args.site, folder)
        names = sorted(os.listdir(renders[0]))
        _, differing, missing = filecmp.cmpfiles(*renders, names, shallow=False)
        for name in differing + missing:
            print(f"{name}: the two renders differ", file=sys.stderr)
        if differing or missing:
            return 1
        print(f"two renders of the {len(names)} pictures are byte for byte the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
