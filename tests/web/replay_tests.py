"""The browser tests of recorded games in the page: vod's live games replayed through their
links, bad links, a game played live in the page replayed on vod-headless and watched again, a
replay's keys, and the runs the page keeps (browser_test.py runs them)."""

import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_hooks  # noqa: E402
from browser_page import (CANVAS_SETTLED, END_PANEL_SHOWN, PLAYING, SIGN, Page,  # noqa: E402
                          base64url, canvas_pixels, click, decode_png, kept_runs, link_payload,
                          middle_of, recording_in, wait_for_sign)

# The page's bounds on a link (js/recording_link.js) and on what it keeps (js/recordings.js).
MAX_LINK_CHARACTERS = 2000000
MAX_RECORDING_BYTES = 4 * 1024 * 1024
KEPT_CHARACTERS = 1024 * 1024

NOTICE = "document.getElementById('notice')?.innerText"
# Optional chaining: asked while a page loads anew, its label may not be parsed yet.
LABEL = ("document.getElementById('replay-label')?.checkVisibility() && "
         "document.getElementById('replay-label').innerText")
HINT_SHOWN = "document.getElementById('hint')?.checkVisibility()"
# The game as far as the virtual clock has let it go (page_hooks.VIRTUAL_CLOCK).
HELD = "virtualClock.held() && virtualClock.now() <= {}"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def replay_on_headless(headless, text, out):
    """vod-headless --replay of a recording's text: its status, stderr and last picture."""
    path = os.path.join(out, "game.vodrec")
    with open(path, "wb") as f:
        f.write(text)
    result = subprocess.run([headless, "--replay", path, "--out", os.path.join(out, "replayed")],
                            capture_output=True, text=True, timeout=60)
    last = os.path.join(out, "replayed", "last.png")
    return result.returncode, result.stderr, decode_png(read(last)) if os.path.exists(last) else None


def differing_pixels(browser, picture):
    """How many of the canvas's pixels differ from a picture of the field's size."""
    browser.evaluate(CANVAS_SETTLED)
    width, height, rgb = canvas_pixels(browser)
    if (width, height) != picture[:2]:
        return width * height
    reference = picture[2]
    return sum(rgb[i:i + 3] != reference[i:i + 3] for i in range(0, len(rgb), 3))


def panel_outcome(page):
    return page.text("#end-outcome")


def run_free(browser):
    """The game on the virtual clock runs as fast as the browser lets it, to its end."""
    browser.wait_for("window.virtualClock !== undefined", 30, "the virtual clock")
    browser.evaluate("virtualClock.runTo(1e12)")


# Each of vod's live games (tests/shell/recorded/), and the page's own, with how its replay ends.
REPLAYED = [("won", "Replay: the game was won"), ("lost", "Replay: the game was lost"),
            ("escaped", "Replay: the player left the game"),
            ("page_won", "Replay: the game was won")]


def test_vod_games(args):
    """Opened through its link, each recorded game ends in the page as recorded, on the picture
    vod-headless --replay ended on. The clock is the tests' virtual one, run free: a replay's
    pixels do not depend on its pace, and two minutes of play take a second."""
    page = Page(args.site, hooks=[page_hooks.VIRTUAL_CLOCK], wait_for_frame=False)
    browser = page.browser
    try:
        for name, outcome in REPLAYED:
            text = read(os.path.join(args.recorded, name + ".vodrec"))
            status, errors, last = replay_on_headless(args.headless, text, args.work)
            if last is None:
                raise AssertionError(f"{name}: vod-headless did not replay it ({status}): {errors}")
            page.open(f"?game={name}#replay={link_payload(text)}")
            run_free(browser)
            browser.wait_for(END_PANEL_SHOWN, 60, f"the end of {name}'s replay")
            if outcome not in panel_outcome(page):
                raise AssertionError(f"{name}: the replay ends with {panel_outcome(page)!r}, "
                                     f"not {outcome!r} (vod-headless: status {status})")
            differing = differing_pixels(browser, last)
            if differing:
                raise AssertionError(f"{name}: {differing} pixels of the page's last picture "
                                     "differ from vod-headless --replay's last.png")
            if kept_runs(browser):
                raise AssertionError(f"{name}: the page kept a replay among its runs")
            print(f"{name}.vodrec through its link: '{outcome}', the picture vod-headless ended "
                  f"on (status {status}), pixel for pixel; not kept")
    finally:
        page.close()


START_COLUMNS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "record",
                             "start_columns.txt")


def test_start_columns(args):
    """The page's generator gives the ball the start column vod-headless gives it, for each start
    tick of tests/record/start_columns.txt: a second and a half of play recorded on vod-headless
    from that tick, whose sync check holds the ball's box, replays in the page to its Escape
    without going out of sync."""
    ticks = [line.split()[0] for line in open(START_COLUMNS, encoding="ascii")
             if line.strip() and not line.startswith("#")]
    script = os.path.join(args.work, "columns.script")
    with open(script, "w", encoding="ascii") as f:
        f.write("0 down RETURN\n100 up RETURN\n1600 tap ESCAPE\n")
    page = Page(args.site, hooks=[page_hooks.VIRTUAL_CLOCK], wait_for_frame=False)
    browser = page.browser
    try:
        for tick in ticks:
            path = os.path.join(args.work, f"tick-{tick}.vodrec")
            result = subprocess.run([args.headless, "--script", script, "--start-tick", tick,
                                     "--record", path], capture_output=True, text=True,
                                    timeout=60)
            text = read(path)
            if result.returncode != 27 or b" sync " not in text:
                raise AssertionError(f"start tick {tick}: vod-headless ended {result.returncode} "
                                     f"({result.stderr.strip()}), or its game has no sync check")
            page.open(f"?tick={tick}#replay={link_payload(text)}")
            run_free(browser)
            browser.wait_for(END_PANEL_SHOWN, 60, f"the end of start tick {tick}'s replay")
            if panel_outcome(page) != "回放：退出游戏 Replay: the player left the game":
                raise AssertionError(f"start tick {tick}: the replay ends with "
                                     f"{panel_outcome(page)!r}")
        print(f"start columns: {len(ticks)} start ticks give the page's ball vod-headless's "
              "column (their replays stay in sync)")
    finally:
        page.close()




def test_bad_links(args):
    """A link that is cut short, damaged, of another version or too large, before or after it
    unpacks, says why on the page and plays nothing; markup in it stays text; a replay that
    diverges stops at its frame, saying so."""
    won = link_payload(read(os.path.join(args.recorded, "won.vodrec")))
    lost = read(os.path.join(args.recorded, "lost.vodrec"))
    bad = [
        ("cut short", won[:len(won) // 8 * 4], "damaged or cut short"),
        ("empty", "", "damaged or cut short"),
        ("with a character no link has", won[:100] + "." + won[100:],
         "characters a recording's link does not"),
        ("of bytes that are no deflate data", base64url(b"\xff" * 64), "damaged or cut short"),
        ("of another version", link_payload(lost.replace(b"vod-recording 1", b"vod-recording 2")),
         "a recording of version 2"),
        ("of a recording cut mid-line", link_payload(lost[:-5]), "truncated"),
        ("with markup in it", link_payload(b"vod-recording 1\nstart-tick 5\n0 <b>bold</b>\n"
                                           b"end 1 0\n"), "unknown event '<b>bold</b>'"),
        ("too long", "A" * (MAX_LINK_CHARACTERS + 1), "too long"),
        ("that unpacks too large",
         link_payload(b"vod-recording 1\n" + b"0 paint\n" * (MAX_RECORDING_BYTES // 8)),
         "too large"),
    ]
    page = Page(args.site, wait_for_frame=False)
    browser = page.browser
    try:
        for number, (what, payload, reason) in enumerate(bad):
            page.open(f"?bad={number}#replay={payload}")
            notice = browser.wait_for(
                f"(t => t.includes('This recording cannot be replayed') && t)({NOTICE})", 30,
                f"the page to refuse a link {what}")
            if reason not in notice:
                raise AssertionError(f"a link {what}: the page says {notice!r}, not {reason!r}")
            played = browser.evaluate("presentTimes.length + document.querySelectorAll("
                                      "'#notice b, #notice script').length")
            if played or not browser.evaluate("document.activeElement.closest('#notice') !== "
                                              "null"):
                raise AssertionError(f"a link {what}: something played or was made markup "
                                     f"({played}), or the way to play has no focus")
            print(f"a link {what}: the page says '{page.text('#notice .detail')}'; nothing "
                  "plays")

        # Another start tick puts the ball elsewhere: the first sync check stops the replay.
        other = b"\n".join(b"start-tick 9" if line.startswith(b"start-tick ") else line
                           for line in lost.split(b"\n"))
        first_sync = next(line.split()[0].decode() for line in other.split(b"\n")
                          if b" sync " in line)
        page.open(f"?diverged#replay={link_payload(other)}")
        browser.wait_for(END_PANEL_SHOWN, 60, "the end of the diverging replay")
        outcome = panel_outcome(page)
        if f"out of sync at frame {first_sync}" not in outcome or \
                page.text("#end").count("Watch again"):
            raise AssertionError(f"a replay out of sync at frame {first_sync}: {outcome!r}, "
                                 f"{page.text('#end')!r}")
        print(f"a replay out of sync stops there: '{outcome}'")
    finally:
        page.close()


def test_recorded_in_page(args):
    """A game played live in the page is kept, and replays on vod-headless with the same status,
    no divergence and the page's last picture; watched again from the end panel, it ends as
    played; copy link puts the replay's link on the clipboard."""
    page = Page(args.site, hooks=[page_hooks.FRAME_TIMES])
    browser = page.browser
    try:
        browser.key("Enter", 13)
        browser.wait_for(PLAYING, 30, "play")
        # Keys held long enough for several frames, one over the other, and F3's points.
        browser.hold("ArrowRight", 39, True)
        browser.wait_for("paddleMiddle() > 420", 30, "the paddle to move right")
        browser.hold("ArrowLeft", 37, True)
        browser.hold("ArrowRight", 39, False)
        browser.wait_for("paddleMiddle() < 400", 30, "the paddle to move left")
        browser.hold("ArrowLeft", 37, False)
        browser.key("F3", 114)
        # More than a second of play's frames (15 ms each on the game's clock): a timer tick, and
        # a sync check.
        start = browser.evaluate("frameTimes.length")
        browser.wait_for(f"frameTimes.length > {start} + 80", 30, "a second of play")
        # F2 loses whatever the ball does; F1's win can be undone by a brick knocked out in the
        # same frame (the game wins only at exactly every brick).
        browser.key("F2", 113)
        browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")
        browser.wait_for("localStorage.getItem('vod.recordings')", 30, "the run kept")
        runs = kept_runs(browser)
        text = recording_in(runs[-1]["recording"])
        for line in (b"key 0 13 down", b" play\n", b"key-down 114", b" sync ", b"end "):
            if line not in text:
                raise AssertionError(f"the page's recording has no {line!r}: {text[:400]!r}")
        status, errors, last = replay_on_headless(args.headless, text, args.work)
        if (status, errors) != (113, "") or last is None:
            raise AssertionError(f"vod-headless replayed the page's game with status {status}: "
                                 f"{errors}")
        differing = differing_pixels(browser, last)
        if differing:
            raise AssertionError(f"{differing} pixels of the page's last picture differ from "
                                 "vod-headless --replay's last.png")
        print(f"a game played in the page ({len(text)} bytes, {len(runs[-1]['recording'])} "
              "characters of link) is kept, and replays on vod-headless with status 113, no "
              "divergence and the page's last picture")

        # Watch again: the page's own replay of it.
        browser.wait_for("document.querySelectorAll('#end button').length === 3", 30,
                         "watch again and copy link")
        browser.evaluate("window.oldDocument = true")
        click(browser, *middle_of(browser, "#end button:nth-child(2)"))
        label = browser.wait_for(f"window.oldDocument === undefined && ({LABEL})", 30,
                                 "the replay's label")
        if "Replay" not in label or browser.evaluate(HINT_SHOWN):
            raise AssertionError(f"watching again: the label {label!r}, or the title's hint")
        browser.wait_for(END_PANEL_SHOWN, 60, "the end of the replay")
        if panel_outcome(page) != "回放：失败 Replay: the game was lost" or \
                differing_pixels(browser, last):
            raise AssertionError(f"watched again, the game ends otherwise: "
                                 f"{panel_outcome(page)!r}")
        if len(kept_runs(browser)) != 1 or kept_runs(browser)[0]["recording"] != \
                runs[-1]["recording"]:
            raise AssertionError("watching again changed the runs kept")
        print("watched again from the end panel, it ends as played, on the same picture; the "
              "replay is not kept")

        browser.send("Browser.grantPermissions", origin=page.url.rstrip("/"),
                     permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        click(browser, *middle_of(browser, "#end button:nth-child(3)"))
        browser.wait_for("document.querySelector('#end button:nth-child(3)').innerText"
                         ".includes('Link copied')", 30, "the link copied")
        copied = browser.evaluate("navigator.clipboard.readText()")
        if copied != browser.evaluate("location.href"):
            raise AssertionError(f"copy link put {copied[:100]!r} on the clipboard")
        print(f"copy link puts the replay's link on the clipboard ({len(copied)} characters)")
    finally:
        page.close()


def test_replay_keys(args):
    """In a replay the label says so and the title's hint is gone; F plays it four times as
    fast and again at its own pace, P stands it still, Escape ends it. On the tests' virtual
    clock, which moves only as the game waits, the speed is counted in the game's frames."""
    text = read(os.path.join(args.recorded, "lost.vodrec"))
    page = Page(args.site, hooks=[page_hooks.VIRTUAL_CLOCK, page_hooks.FRAME_TIMES],
                wait_for_frame=False, path=f"#replay={link_payload(text)}")
    browser = page.browser

    def frames_until(milliseconds):
        before = browser.evaluate("frameTimes.length")
        browser.evaluate(f"virtualClock.runTo({milliseconds})")
        browser.wait_for(HELD.format(milliseconds), 60, f"the game at {milliseconds} ms")
        return browser.evaluate("frameTimes.length") - before

    try:
        # A replay starts once the sounds are made: then the virtual clock's first steps are
        # the game's.
        browser.wait_for("window.vod && vod.host.soundsMade()", 30, "the sounds")
        frames_until(3000)  # into play
        label = browser.evaluate(LABEL)
        described = browser.evaluate("document.getElementById('field-description').innerText")
        if label != "回放 Replay" or browser.evaluate(HINT_SHOWN) or \
                "This is a replay" not in described:
            raise AssertionError(f"in a replay: the label {label!r}, the hint shown "
                                 f"{browser.evaluate(HINT_SHOWN)}, the description {described!r}")
        own = frames_until(4000)
        browser.key("KeyF", 70)
        fast = frames_until(5000)
        label = browser.evaluate(LABEL)
        if fast < 3 * own or "4 times as fast" not in label:
            raise AssertionError(f"after F: {fast} frames in a second against {own}; the label "
                                 f"{label!r}")
        browser.key("KeyF", 70)
        again = frames_until(6000)
        if abs(again - own) > 2 or browser.evaluate(LABEL) != "回放 Replay":
            raise AssertionError(f"after F again: {again} frames in a second against {own}")
        print(f"the label says it is a replay, and no hint shows; F plays it at {fast} frames a "
              f"second of the page's clock against {own}, F again at {again}")

        browser.key("KeyP", 80)
        frames_until(6200)
        wait_for_sign(browser, "暂停 / Paused", "the pause sign in a replay")
        if frames_until(7200):
            raise AssertionError("the replay went on while paused")
        browser.key("KeyP", 80)
        # Standing still looks for input every 100 ms.
        if frames_until(8200) < own - 10 or browser.evaluate(SIGN):
            raise AssertionError("the replay did not go on after P")
        print("P stands the replay still, with its sign, and it goes on after P again")

        browser.key("Escape", 27)
        browser.evaluate("virtualClock.runTo(1e12)")
        browser.wait_for(END_PANEL_SHOWN, 30, "the end of the replay after Escape")
        panel = page.text("#end")
        if panel_outcome(page) != "回放已停止 You stopped the replay" or "Watch again" not in panel \
                or kept_runs(browser) or browser.evaluate(LABEL):
            raise AssertionError(f"Escape in a replay: {panel!r}, kept {kept_runs(browser)}")
        print("Escape stops the replay; the panel says so and offers it again; nothing is kept")
    finally:
        page.close()


def seed(browser, runs):
    browser.evaluate(f"localStorage.setItem('vod.recordings', {json.dumps(json.dumps(runs))})")


def play_briefly(browser):
    """A run that reaches play and is left at once: a recording of a few frames."""
    browser.key("Enter", 13)
    browser.wait_for(PLAYING, 30, "play")
    browser.key("Escape", 27)
    browser.wait_for(END_PANEL_SHOWN, 30, "the end panel")


def test_kept_runs(args):
    """The page keeps the last 20 runs and at most 1 MiB of them, the oldest going first; a full
    storage or none costs the run nothing and the panel says nothing of it; the link is still
    there to watch again, and where the clipboard refuses it, a field holds it."""
    page = Page(args.site)
    browser = page.browser
    try:
        old = [{"ended": day, "recording": f"old{day}"} for day in range(20)]
        seed(browser, old)
        play_briefly(browser)
        browser.wait_for("JSON.parse(localStorage.getItem('vod.recordings')).length === 20 && "
                         "!localStorage.getItem('vod.recordings').includes('\"old0\"')", 30,
                         "the oldest run to go")
        runs = kept_runs(browser)
        if [run["recording"] for run in runs[:19]] != [f"old{day}" for day in range(1, 20)] or \
                b"key 0 13 down" not in recording_in(runs[-1]["recording"]):
            raise AssertionError(f"the runs kept after 20: {[r['recording'][:10] for r in runs]}")
        print("with 20 runs kept, the oldest goes for the new one")

        # Two runs that fill the bound but for a few characters: the new one pushes the older out.
        big = [{"ended": 1, "recording": "B" * 600000}, {"ended": 2, "recording": ""}]
        big[1]["recording"] = "C" * (KEPT_CHARACTERS - 10 - len(json.dumps(big, separators=(",", ":"))))
        page.open("?bytes")
        seed(browser, big)
        play_briefly(browser)
        browser.wait_for("JSON.parse(localStorage.getItem('vod.recordings')).length === 2", 30,
                         "the runs kept to fit")
        runs = kept_runs(browser)
        text = browser.evaluate("localStorage.getItem('vod.recordings')")
        if runs[0]["recording"][0] != "C" or len(text) > KEPT_CHARACTERS:
            raise AssertionError(f"the runs kept past 1 MiB: {[r['recording'][:3] for r in runs]}, "
                                 f"{len(text)} characters")
        print(f"past {KEPT_CHARACTERS} characters the oldest run goes ({len(text)} kept)")
    finally:
        page.close()

    # A full storage, and none at all; a clipboard that refuses.
    full = """(() => {
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
            if (key === 'vod.recordings') throw new DOMException('full', 'QuotaExceededError');
            return setItem.call(this, key, value);
        };
    })();"""
    none = """Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('storage is off', 'SecurityError'); } });"""
    refusing = """navigator.clipboard.writeText = () =>
        Promise.reject(new DOMException('not allowed', 'NotAllowedError'));"""
    for what, hook in (("full", full), ("missing", none)):
        page = Page(args.site, hooks=[hook, refusing])
        browser = page.browser
        try:
            play_briefly(browser)
            browser.wait_for("document.querySelectorAll('#end button').length === 3", 30,
                             "watch again and copy link")
            if page.text("#end-details").strip() or \
                    panel_outcome(page) != "已退出游戏 You left the game":
                raise AssertionError(f"with a {what} storage the panel says {page.text('#end')!r}")
            click(browser, *middle_of(browser, "#end button:nth-child(3)"))
            field = browser.wait_for("(f => f && f.value)(document.getElementById('end-link'))",
                                     30, "the link's field")
            selected = browser.evaluate("(f => document.activeElement === f && f.selectionStart "
                                        "=== 0 && f.selectionEnd === f.value.length)"
                                        "(document.getElementById('end-link'))")
            if not field.startswith(page.url + "#replay=") or not selected:
                raise AssertionError(f"the link's field: {field[:80]!r}, selected {selected}")
            browser.evaluate("window.oldDocument = true")
            click(browser, *middle_of(browser, "#end button:nth-child(2)"))
            browser.wait_for("window.oldDocument === undefined", 30, "the replay")
            browser.wait_for(END_PANEL_SHOWN, 30, "the end of the replay")
            if panel_outcome(page) != "回放：退出游戏 Replay: the player left the game":
                raise AssertionError(f"with a {what} storage, watching again: "
                                     f"{panel_outcome(page)!r}")
            print(f"with a {what} storage the run ends as always, the panel says nothing of it, "
                  "and it can be watched again; a clipboard that refuses leaves the link selected "
                  "in a field")
        finally:
            page.close()
