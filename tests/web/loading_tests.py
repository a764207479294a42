"""The browser tests of loading the page: failures and stalls said with a retry, uploads that
cannot break it, offline play and the sounds it makes (browser_test.py runs them)."""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_hooks  # noqa: E402
from browser_page import Page, Server, start_play  # noqa: E402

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
    """Waits until the page says expected (its callers look for the retry themselves)."""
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
    lets the old worker finish its work first, some 30 s). A busy machine takes longer to let
    the old worker go."""
    browser = page.browser
    browser.send("Page.navigate", url="about:blank")
    deadline = time.monotonic() + 90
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
