#!/usr/bin/env python3
"""Renders the browser page's screenshots in this folder from a web build: the title, play, the
win screen, the lose screen and the end panel, on a desktop window (1280 x 800) and on a phone
(390 x 844 at three device pixels a CSS pixel, taken at CSS size, and its title also in the
phone's own pixels), in headless Chromium.

  cmake --preset web && cmake --build --preset web
  docs/screenshots/browser/render.py build/web/site"""

import base64
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "web"))
import browser_test  # noqa: E402

DEVICES = {
    "desktop": {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False},
    "phone": {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True},
}
END_PANEL = "document.getElementById('end').classList.contains('shown')"


def setup_for(device):
    def setup(browser):
        browser.send("Emulation.setDeviceMetricsOverride", **DEVICES[device])
        if DEVICES[device]["mobile"]:
            browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    return setup


def save(browser, device, name, device_pixels=False):
    """The page at its CSS size, or in the device's own pixels, as a PNG in this folder."""
    metrics = DEVICES[device]
    scale = 1 if device_pixels else 1 / metrics["deviceScaleFactor"]
    data = browser.send("Page.captureScreenshot", format="png", clip={
        "x": 0, "y": 0, "width": metrics["width"], "height": metrics["height"],
        "scale": scale})["data"]
    path = os.path.join(HERE, f"{device}-{name}.png")
    with open(path, "wb") as f:
        f.write(base64.b64decode(data))
    print(f"wrote {os.path.relpath(path)}")


def metrics_ratio(device):
    return DEVICES[device]["deviceScaleFactor"]


def start(browser, device):
    if DEVICES[device]["mobile"]:
        browser.touch("touchStart", [(195, 300, 0)])
        browser.touch("touchEnd", [])
    else:
        browser.key("Enter", 13)
    browser.wait_for(browser_test.PLAYING, 30, "play")


def render(site, device):
    page = browser_test.Page(site, setup=setup_for(device))
    browser = page.browser
    try:
        # The title with its start prompt shown: its blink is a second on, a second off.
        browser.wait_for("performance.now() > presentTimes[0] + 5500", 30, "5.5 s of title")
        save(browser, device, "title")
        if metrics_ratio(device) > 1:
            # The field drawn at the device's pixels, text and all: the page as the phone shows it.
            save(browser, device, "title-device-pixels", device_pixels=True)
        start(browser, device)
        for _ in range(30):
            browser.key("F3", 114)
        time.sleep(2)
        save(browser, device, "play")
        browser.key("F1", 112)
        browser.wait_for("colourCount(255, 0, 0) > 100", 30, "the win screen")
        save(browser, device, "win")
        browser.wait_for(END_PANEL, 30, "the end panel")
        time.sleep(0.3)
        save(browser, device, "end")
    finally:
        page.close()
    page = browser_test.Page(site, setup=setup_for(device))
    browser = page.browser
    try:
        start(browser, device)
        browser.key("F2", 113)
        browser.wait_for("colourCount(0, 255, 0) > 100", 30, "the lose screen")
        save(browser, device, "lose")
    finally:
        page.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    for device in DEVICES:
        render(sys.argv[1], device)
    return 0


if __name__ == "__main__":
    sys.exit(main())
