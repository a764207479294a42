#!/usr/bin/env python3
"""Plays a game live in the page in headless Chromium, with keys through the DevTools protocol,
and writes the recording the page kept of it to tests/shell/recorded/page_won.vodrec, which the
whole-game scenarios and the Xvfb tests replay. Not a test: run it by hand when the game's rules,
the recording's format or the page's recording change, then review the game (vod-headless
--replay FILE --out DIR shows how it ended).

  make_page_fixture.py SITE      (SITE: build/web/site, from cmake --build --preset web)

The player follows the ball with the paddle, holding Left or Right as the canvas shows them, and
presses F3 now and then for the balls it misses, until every brick is gone."""

import os
import random
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "web"))
from browser_page import END_PANEL_SHOWN, PLAYING, Page, kept_runs, recording_in  # noqa: E402

FIXTURE = os.path.join(here, "..", "shell", "recorded", "page_won.vodrec")

# The ball's and the paddle's middles along the field: the ball is the only white between the
# score line and the floor line, the paddle is below it (rows 560 to 569).
WHERE = """(() => {
    const canvas = document.getElementById('field');
    const context = canvas.getContext('2d');
    const ball = context.getImageData(0, 35, canvas.width, 515).data;
    let sum = 0, count = 0;
    for (let i = 0; i < ball.length; i += 4) {
        if (ball[i] === 255 && ball[i + 1] === 255 && ball[i + 2] === 255) {
            sum += (i / 4) % canvas.width;
            ++count;
        }
    }
    return [count > 0 && count < 150 ? sum / count : null, paddleMiddle()];
})()"""

KEYS = {"Left": ("ArrowLeft", 37), "Right": ("ArrowRight", 39)}


def hold(browser, name, down):
    code, virtual_key = KEYS[name]
    browser.send("Input.dispatchKeyEvent", type="rawKeyDown" if down else "keyUp", code=code,
                 key=code, windowsVirtualKeyCode=virtual_key)


def play(site):
    """One game to its end: the panel's text and the recording's text."""
    page = Page(site)
    browser = page.browser
    try:
        browser.key("Enter", 13)
        browser.wait_for(PLAYING, 30, "play")
        held = None
        last_f3 = time.monotonic()
        aim = 0
        while not browser.evaluate(END_PANEL_SHOWN):
            ball, paddle = browser.evaluate(WHERE)
            want = None
            if ball is not None and paddle is not None:
                if ball < paddle + aim - 12:
                    want = "Left"
                elif ball > paddle + aim + 12:
                    want = "Right"
            if want != held:
                if held:
                    hold(browser, held, False)
                if want:
                    hold(browser, want, True)
                held = want
            # F3's points outlast the misses; a new aim each time sends the ball elsewhere.
            if time.monotonic() - last_f3 >= 5:
                browser.key("F3", 114)
                last_f3 = time.monotonic()
                aim = random.randint(-25, 25)
            time.sleep(0.01)
        if held:
            hold(browser, held, False)
        panel = page.text("#end")
        runs = browser.wait_for("localStorage.getItem('vod.recordings')", 30, "the kept run") and \
            kept_runs(browser)
        return panel, recording_in(runs[-1]["recording"])
    finally:
        page.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    for attempt in range(3):
        panel, text = play(sys.argv[1])
        if "You won" in panel:
            with open(FIXTURE, "wb") as f:
                f.write(text)
            print(f"page_won.vodrec: {len(text)} bytes, {text.splitlines()[-1].decode()}")
            return 0
        print(f"game {attempt + 1} was not won: {' / '.join(panel.splitlines())}",
              file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
