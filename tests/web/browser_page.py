"""What the browser tests share: the site served on 127.0.0.1 (with stalls on demand), the page
in headless Chromium with the tests' hooks (page_hooks.py), PNG decoding, the canvas's pixels
and screenshots, recordings' links and the runs the page keeps, and the moves and looks that
several scenarios use."""

import base64
import collections
import functools
import http.server
import json
import os
import struct
import sys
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

    def __init__(self, site, hooks=(), setup=None, wait_for_frame=True, server=None, path=""):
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
            self.browser.send("Page.navigate", url=self.url + path)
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

    def open(self, path):
        """Loads the page anew at path (a query of its own, so that a fragment alone is a new
        document too) and waits until the new document runs."""
        self.browser.evaluate("window.oldDocument = true")
        self.browser.send("Page.navigate", url=self.url + path)
        self.browser.wait_for("window.oldDocument === undefined && document.readyState !== "
                              "'loading'", 30, f"the page at {path[:60]}")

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


# Resolves once the canvas has taken every picture handed to it (it puts them at display frames).
CANVAS_SETTLED = "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))"


def base64url(data):
    """Bytes in base64url without padding, as a link carries them."""
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def link_payload(text):
    """A recording's link payload, as the page writes it: raw deflate, then base64url without
    padding."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return base64url(packer.compress(text) + packer.flush())


def recording_in(payload):
    """The recording's text a link payload holds."""
    return zlib.decompress(base64.urlsafe_b64decode(payload + "=" * (-len(payload) % 4)), -15)


def kept_runs(browser):
    """The runs the page keeps in its storage, oldest first: [{ended, recording}...]."""
    return json.loads(browser.evaluate("localStorage.getItem('vod.recordings')") or "[]")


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


END_PANEL_SHOWN = "document.getElementById('end').classList.contains('shown')"


def press_win(browser):
    """F1, the win, pressed while the ball is well below the bricks: a brick knocked out in F1's
    own frame takes the count past every brick, and the game then never wins (it wins only at
    exactly every brick)."""
    browser.wait_for("ballBelow(420)", 30, "the ball below the bricks")
    browser.key("F1", 112)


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


def click(browser, x, y):
    for kind in ("mousePressed", "mouseReleased"):
        browser.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


def middle_of(browser, selector):
    return browser.evaluate(f"""(() => {{
        const box = document.querySelector({selector!r}).getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];
    }})()""")
