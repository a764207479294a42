"""The browser tests of playing the page: play and its sound, the end screens and panel, a
phone, a hidden page, pause and sound, the page's controls and a game pad (browser_test.py
runs them)."""

import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_hooks  # noqa: E402
from browser_page import (END_PANEL_SHOWN, HEIGHT, PLAYING, SIGN, WIDTH, Page,  # noqa: E402
                          click, colour_counts, hold_moves_paddle, middle_of, output_level,
                          press_win, shot, start_play, wait_for_sign)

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
        press_win(browser)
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

        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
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
        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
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
            lambda: browser.hold("ArrowRight", 39, True),
            lambda: browser.evaluate("window.dispatchEvent(new Event('blur'))"),
            +1, "focus loss")
        print("focus loss releases held keys")
        browser.key("Escape", 27)
        browser.wait_for(END_PANEL_SHOWN, 30, "the end of the run")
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
        press_win(browser)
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
        press_win(browser)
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
            browser.hold("ArrowRight", 39, True)
            time.sleep(0.5)
            browser.hold("ArrowRight", 39, False)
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
        press_win(browser)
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

        press_win(browser)
        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
        browser.evaluate("window.notReloaded = true; testPad.buttons[9].pressed = true")
        browser.wait_for(RELOADED, 30, "the next run after Start on the end panel")
        print("the pad's Start on the end panel starts the next run")
    finally:
        page.close()
