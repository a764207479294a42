"""A small DevTools-protocol client for the browser tests: starts headless Chromium on a fresh
profile, connects to its page over a WebSocket (standard library only) and sends commands."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request


class WebSocket:
    """Client side of RFC 6455, enough for DevTools: text frames, masked, no extensions."""

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("DevTools closed the connection during the handshake")
            response += chunk
        head, self.buffer = response.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError(f"DevTools refused the WebSocket: {head[:200]!r}")

    def send(self, text):
        payload = text.encode()
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        elif len(payload) < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def _read(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("DevTools closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)  # servers do not mask
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("DevTools closed the WebSocket")
            if opcode == 0x9:  # ping
                continue
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        self.sock.close()


class Browser:
    """Chromium with one page, driven through the DevTools protocol: headless, or with a window
    on the X display in DISPLAY."""

    def __init__(self, width=800, height=600, headless=True):
        self.profile = tempfile.mkdtemp(prefix="vod-chromium-")
        args = [shutil.which("chromium") or "chromium", "--disable-gpu",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                f"--user-data-dir={self.profile}", "--remote-debugging-address=127.0.0.1",
                "--remote-debugging-port=0", f"--window-size={width},{height}", "about:blank"]
        if headless:
            args.insert(1, "--headless=new")
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        # Its own messages are kept, for when it cannot start or stops on its own ("No usable
        # sandbox", a missing library): they are all that says why.
        self.messages = tempfile.TemporaryFile()
        self.reported = False
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL,
                                        stdout=self.messages, stderr=subprocess.STDOUT)
        self.next_id = 0
        self.events = []
        try:
            self.port = port = self._devtools_port()
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=30) as r:
                pages = [t for t in json.load(r) if t["type"] == "page"]
            self.target_id = pages[0]["id"]
            path = pages[0]["webSocketDebuggerUrl"].split(str(port), 1)[1]
            self.socket = WebSocket("127.0.0.1", port, path)
            self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                      deviceScaleFactor=1, mobile=False)
        except BaseException:
            self.close()
            raise

    def own_messages(self, limit=4000):
        """The end of what Chromium printed, its harmless D-Bus complaints left out."""
        self.messages.seek(0)
        lines = self.messages.read().decode(errors="replace").splitlines()
        kept = "\n".join(line for line in lines if "dbus" not in line.lower())
        return kept[-limit:]

    def _devtools_port(self):
        # Chromium writes the port it chose once it listens.
        active = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                self.reported = True
                raise RuntimeError(f"chromium exited with status {self.process.returncode}:\n"
                                   f"{self.own_messages()}")
            try:
                with open(active) as f:
                    lines = f.read().split()
                if lines:
                    return int(lines[0])
            except (FileNotFoundError, ValueError):
                pass
            time.sleep(0.05)
        raise RuntimeError("chromium did not open its DevTools port within 60 s:\n"
                           f"{self.own_messages()}")

    def send(self, method, **params):
        """Sends a command and returns its result; events that arrive meanwhile are kept."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.receive())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        """Polls a page expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.02)

    def key(self, code, virtual_key, key=None):
        """A press and release of one key, as the keyboard would deliver them."""
        self.hold(code, virtual_key, True, key)
        self.hold(code, virtual_key, False, key)

    def hold(self, code, virtual_key, down, key=None):
        """One key going down (held until it goes up) or up."""
        self.send("Input.dispatchKeyEvent", type="rawKeyDown" if down else "keyUp", code=code,
                  key=key or code, windowsVirtualKeyCode=virtual_key,
                  nativeVirtualKeyCode=virtual_key)

    def touch(self, kind, points):
        """A touch event: kind touchStart, touchMove or touchEnd, points [(x, y, id), ...] the
        touches down after it (none once the last is lifted)."""
        self.send("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for x, y, i in points])

    def http(self, method, path):
        """A request to the DevTools HTTP endpoint (/json/new, /json/activate/ID...)."""
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", method=method)
        with urllib.request.urlopen(request, timeout=30) as response:
            body = response.read()
        return json.loads(body) if body.startswith((b"{", b"[")) else body

    def screenshot(self):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        return base64.b64decode(data)

    def close(self):
        if getattr(self, "socket", None) is not None:
            self.socket.close()
        if self.process.poll() is not None and not self.reported:
            print(f"chromium had exited with status {self.process.returncode}:\n"
                  f"{self.own_messages()}", file=sys.stderr)
        else:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.messages.close()
        shutil.rmtree(self.profile, ignore_errors=True)
