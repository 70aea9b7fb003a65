"""A small client of Chromium's DevTools protocol for the browser tests.

Starts headless Chromium with a fresh profile, opens tabs, and drives them the
way a player would: key events that reach the page as real keyboard events,
typed text, screenshots, and the page's console as it is written.

    with Browser(scratch) as browser:
        tab = browser.tab(width=600, height=525)
        tab.navigate("http://127.0.0.1:8080/play/")
        tab.wait(lambda: tab.evaluate("document.readyState") == "complete", 10, "the page loads")
        tab.press("z")
        png = tab.screenshot()

Only loopback addresses are ever opened by the tests that use it.
"""
import base64
import collections
import ctypes
import json
import os
import shutil
import signal
import subprocess
import time

import websocket  # python3-websocket (Debian)

# Flags that make headless Chromium quiet and self-contained on a build machine:
# no sandbox (containers), no GPU, no phoning home, no first-run work.
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--disable-extensions", "--mute-audio", "--hide-scrollbars",
    # A page in a background tab still gets its animation frames.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    # The browser's sound may start without a gesture: the tests press keys anyway.
    "--autoplay-policy=no-user-gesture-required",
]

# Keys by the name the tests use: DOM key, DOM code, Windows virtual key code.
KEYS = {
    "z": ("z", "KeyZ", 90), "x": ("x", "KeyX", 88), "c": ("c", "KeyC", 67),
    "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39),
    "Escape": ("Escape", "Escape", 27), "Enter": ("Enter", "Enter", 13),
    "Shift": ("Shift", "ShiftLeft", 16), "F11": ("F11", "F11", 122),
    "Backspace": ("Backspace", "Backspace", 8),
}


class CdpError(Exception):
    pass


def die_with_parent(sig=signal.SIGKILL):
    """For Popen's preexec_fn: the child gets `sig` when the test that started
    it dies (a ctest timeout, say), so no browser or server is left behind."""
    def set_it():
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, int(sig))  # PR_SET_PDEATHSIG
    return set_it


def chromium_program():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One headless Chromium with its own profile folder under `scratch`."""

    def __init__(self, scratch, program=None, extra_flags=()):
        self.scratch = scratch
        self.profile = os.path.join(scratch, "chromium-profile")
        shutil.rmtree(self.profile, ignore_errors=True)
        os.makedirs(self.profile)
        program = program or chromium_program()
        if not program:
            raise CdpError("chromium is missing (scripts/deps.sh --test installs it)")
        self.log = open(os.path.join(scratch, "chromium.log"), "wb")
        self.process = subprocess.Popen(
            [program, *CHROMIUM_FLAGS, *extra_flags, "--user-data-dir=" + self.profile,
             "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0", "about:blank"],
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True, preexec_fn=die_with_parent())
        # Chromium writes the port it took and the browser's address here.
        active = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while True:
            if os.path.exists(active):
                lines = open(active).read().split("\n")
                if len(lines) >= 2 and lines[1]:
                    break
            if self.process.poll() is not None:
                raise CdpError("chromium ended at start; see " + self.log.name)
            if time.monotonic() > deadline:
                self.close()
                raise CdpError("chromium gave no DevTools port within 30 s")
            time.sleep(0.05)
        url = "ws://127.0.0.1:%s%s" % (lines[0].strip(), lines[1].strip())
        # No Origin header: Chromium refuses DevTools connections from web origins.
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = collections.defaultdict(collections.deque)  # by session id

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if getattr(self, "ws", None):
            try:
                self.call("Browser.close")
            except Exception:
                pass
            self.ws.close()
            self.ws = None
        if self.process.poll() is None:
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.log.close()

    def call(self, method, params=None, session=None, timeout=60):
        """Sends one command and waits for its answer; events that arrive
        meanwhile are kept for their session."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            reply = self._receive(deadline - time.monotonic())
            if reply is None:
                raise CdpError("no answer to %s within %d s" % (method, timeout))
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise CdpError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})

    def pump(self, seconds):
        """Takes in the events that arrive within `seconds`."""
        deadline = time.monotonic() + seconds
        while self._receive(deadline - time.monotonic()) is not None:
            pass

    def _receive(self, seconds):
        if seconds <= 0:
            return None
        self.ws.settimeout(seconds)
        try:
            message = json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if "method" in message:
            self.events[message.get("sessionId")].append(message)
        return message

    def tab(self, width=600, height=525):
        """A new tab of the given inner size (one CSS pixel per screen pixel)."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Tab(self, target, session, width, height)


class Tab:
    def __init__(self, browser, target, session, width, height):
        self.browser, self.target, self.session = browser, target, session
        self.console = []     # every console line, as text
        self.exceptions = []  # uncaught exceptions, as text
        self.responses = []   # (url, status, headers, encoded length) of every response
        for domain in ("Page", "Runtime", "Network"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
        self._finished = {}
        self.loads = 0  # documents that finished loading (the load event)

    def call(self, method, params=None, timeout=60):
        result = self.browser.call(method, params, self.session, timeout)
        self._drain()
        return result

    def _drain(self):
        queue = self.browser.events[self.session]
        while queue:
            event = queue.popleft()
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
            elif method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                self.exceptions.append(details.get("exception", {}).get("description") or details.get("text"))
            elif method == "Page.loadEventFired":
                self.loads += 1
            elif method == "Network.responseReceived":
                r = params["response"]
                self._finished[params["requestId"]] = len(self.responses)
                self.responses.append([r["url"], r["status"], r.get("headers", {}), 0])
            elif method == "Network.loadingFinished":
                at = self._finished.get(params["requestId"])
                if at is not None:
                    self.responses[at][3] = params.get("encodedDataLength", 0)

    def pump(self, seconds=0.05):
        self.browser.pump(seconds)
        self._drain()

    def navigate(self, url, seconds=60):
        """Opens `url` and waits for its load event: a screenshot asked for
        while a document is being replaced would never be answered."""
        loads = self.loads
        self.call("Page.navigate", {"url": url})
        self.wait(lambda: self.loads > loads, seconds, "the load event of " + url)

    def reload(self, seconds=60):
        loads = self.loads
        self.call("Page.reload", {"ignoreCache": False})
        self.wait(lambda: self.loads > loads, seconds, "the load event after a reload")

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression (promises are awaited)."""
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise CdpError("%s: %s" % (expression[:60], details.get("exception", {}).get("description")
                                       or details.get("text")))
        return result.get("result", {}).get("value")

    def wait(self, condition, seconds, what):
        """Polls `condition` (events flow meanwhile) until it is true; raises
        CdpError naming `what` when `seconds` pass first."""
        deadline = time.monotonic() + seconds
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise CdpError("timed out after %g s waiting for %s" % (seconds, what))
            self.pump(0.1)

    def console_since(self, mark):
        return self.console[mark:]

    def key(self, name, down):
        key, code, vk = KEYS[name] if name in KEYS else (name, "Key" + name.upper(), ord(name.upper()))
        params = {"type": "keyDown" if down else "keyUp", "key": key, "code": code,
                  "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        if down and len(key) == 1:
            params["text"] = key
        if down and name == "Enter":
            params["text"] = "\r"
        self.call("Input.dispatchKeyEvent", params)

    def press(self, name, hold=0.06):
        """A key held long enough for a game running at 100 ticks a second to see it."""
        self.key(name, True)
        self.pump(hold)
        self.key(name, False)

    def type_text(self, text):
        self.call("Input.insertText", {"text": text})

    def screenshot(self, path=None, clip=None):
        """PNG bytes of the tab's view (or of `clip`: x, y, width, height)."""
        params = {"format": "png"}
        if clip:
            params["clip"] = {"x": clip[0], "y": clip[1], "width": clip[2], "height": clip[3], "scale": 1}
        data = base64.b64decode(self.call("Page.captureScreenshot", params)["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data

    def add_script_on_load(self, source):
        """Runs `source` in every document this tab loads, before its own scripts."""
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target})
