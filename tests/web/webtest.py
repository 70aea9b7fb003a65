"""Shared by the browser tests: the real vorla-rank serving the built site on
127.0.0.1, headless Chromium looking at it, and what the game's canvas shows.

A test is run as  python3 TEST.py --rank VORLA_RANK --site SITE_DIR
--game GAME_DIR --scratch DIR  and exits 0 (passed), 1 (failed) or 77
(skipped: the browser game is not built, so there is nothing to test).
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import traceback
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cdp  # noqa: E402

SKIP = 77

# The game's window in CSS pixels, and the page's bar under it (2.2em of 15px):
# a tab this size shows the canvas at exactly one screen pixel per game pixel.
GAME_WIDTH, GAME_HEIGHT = 600, 492
TAB_WIDTH, TAB_HEIGHT = 600, 492 + 33


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def ok(message):
    print("ok: " + message, flush=True)


def arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--rank", required=True, help="the vorla-rank program")
    parser.add_argument("--site", required=True, help="the built site (build-web/site)")
    parser.add_argument("--game", required=True, help="the native game folder (build/game)")
    parser.add_argument("--scratch", required=True, help="a folder of the test's own")
    return parser.parse_args()


def run(description, body):
    """Runs body(args) as a test: exit 0, 1 or 77 with a one-line reason."""
    args = arguments(description)
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print("SKIP: the browser game is not built (%s has no index.html; scripts/web builds it)" % args.site)
        sys.exit(SKIP)
    try:
        import websocket  # noqa: F401
    except ImportError:
        print("FAIL: python3-websocket is missing (scripts/deps.sh --test installs it)", file=sys.stderr)
        sys.exit(1)
    shutil.rmtree(args.scratch, ignore_errors=True)
    os.makedirs(args.scratch)
    try:
        body(args)
    except Exception as e:  # a failure or a timeout: say what, keep the scratch for a look
        if not isinstance(e, Failure):
            traceback.print_exc()
        print("FAIL: %s (screenshots and logs in %s)" % (e, args.scratch), file=sys.stderr)
        sys.exit(1)
    sys.exit(0)


class RankServer:
    """The real vorla-rank on a free port of 127.0.0.1, SQLite in `folder`."""

    def __init__(self, program, folder, site=None):
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        command = [os.path.abspath(program), "--listen", "127.0.0.1:0", "--database", "sqlite:rank.db"]
        if site:
            command += ["--site", os.path.abspath(site)]
        self.log = os.path.join(folder, "server.log")
        with open(self.log, "wb") as out, open(os.path.join(folder, "server.err"), "wb") as err:
            self.process = subprocess.Popen(command, cwd=folder, stdout=out, stderr=err,
                                            preexec_fn=cdp.die_with_parent(signal.SIGTERM))
        deadline = time.monotonic() + 30
        while True:
            text = open(self.log, "rb").read().decode("utf-8", "replace")
            m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", text)
            if m:
                self.port = int(m.group(1))
                break
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise Failure("vorla-rank did not start: " + open(os.path.join(folder, "server.err")).read())
            time.sleep(0.05)
        self.base = "http://127.0.0.1:%d" % self.port
        m = re.search(r"build ([0-9a-f]{12})", text)
        self.build = m.group(1) if m else None

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def get(self, path, headers=None):
        """(status, headers, body) of a GET on this server, never through a proxy."""
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        request = urllib.request.Request(self.base + path, headers=headers or {})
        try:
            with opener.open(request, timeout=30) as r:
                return r.status, dict(r.headers), r.read()
        except urllib.error.HTTPError as e:
            return e.code, dict(e.headers), e.read()

    def post(self, path, body):
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        request = urllib.request.Request(self.base + path, data=body,
                                         headers={"Content-Type": "application/octet-stream"})
        try:
            with opener.open(request, timeout=60) as r:
                return r.status, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()

    def scores(self, difficulty):
        status, _, body = self.get("/api/scores?difficulty=" + difficulty)
        check(status == 200, "the score API answered %d" % status)
        return json.loads(body)["scores"]

    def submit_replay(self, replay):
        """Sends a native replay's ranking GET and then the replay, as the game
        does after a finished game; the id of the stored replay."""
        facts = verify_natively(None, replay, only_read=True)
        score = str(facts["recorded"]["score"])
        salt = hashlib.md5((score + "quarn").encode()).hexdigest().upper()
        query = urllib.parse.urlencode({
            "game": "vorla", "mode": "get", "name": facts["player"], "score": score, "time": facts["time"],
            "salt": salt, "difficulty": facts["difficulty"], "character": facts["character"],
            "sheep": facts["recorded"]["sheep"]}, quote_via=urllib.parse.quote)  # spaces as %20, as the game sends them
        status, _, body = self.get("/index.php?" + query)
        check(status == 200, "the ranking GET of the native replay answered %d: %s" % (status, body[:200]))
        status, body = self.post("/replays", replay)
        # The upload is queued; its job's address answers 202 until the replay was played.
        job = re.search(rb'"job":"(/replays/jobs/\d+)"', body)
        deadline = time.monotonic() + 60
        while status == 202 and job and time.monotonic() < deadline:
            time.sleep(0.05)
            status, _, body = self.get(job.group(1).decode())
        check(status == 200, "the native replay was not taken: %d %s" % (status, body[:300]))
        return int(re.search(rb'"/replays/(\d+)\.vrp"', body).group(1))


_native_game = None


def set_native_game(folder):
    global _native_game
    _native_game = folder


def verify_natively(scratch, replay, only_read=False):
    """`vorla --verify-replay` of the native game on these bytes: its JSON
    line (the verdict, or with only_read just what the file says)."""
    folder = scratch or os.path.join(os.environ.get("TMPDIR", "/tmp"))
    path = os.path.join(folder, "verify-%d.vrp" % os.getpid())
    with open(path, "wb") as f:
        f.write(replay)
    program = os.path.join(_native_game, "vorla")
    done = subprocess.run([program, "--verify-replay", path], capture_output=True, timeout=120)
    if not scratch:
        os.unlink(path)
    if not done.stdout.strip():
        raise Failure("vorla --verify-replay said nothing: " + done.stderr.decode("utf-8", "replace"))
    result = json.loads(done.stdout.decode("utf-8"))
    result["exit"] = done.returncode
    if not only_read:
        result["stderr"] = done.stderr.decode("utf-8", "replace")
    return result


# --- What the canvas shows ------------------------------------------------------

class Picture:
    """A screenshot's pixels (decoded by ImageMagick, as the window tests do)."""

    def __init__(self, png):
        ppm = subprocess.run(["convert", "png:-", "ppm:-"], input=png, capture_output=True, check=True).stdout
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            fields.append(ppm[start:pos])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def px(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, x, y, w, h, test):
        return sum(1 for yy in range(y, min(y + h, self.height)) for xx in range(x, min(x + w, self.width))
                   if test(self.px(xx, yy)))

    def near(self, colour, slack=8):
        return lambda p: all(abs(a - b) <= slack for a, b in zip(p, colour))


def red(p):
    return p[0] > 204 and p[1] < 51 and p[2] < 51


def menu_up(pic):
    """The main menu: "Start" in red where the first entry sways, the picture
    around it, and no other entry red."""
    return pic.count(360, 294, 190, 22, red) > 30 and pic.count(330, 313, 240, 100, red) < 5 and \
        len({pic.px(x, y) for x in range(0, 600, 37) for y in range(0, 492, 41)}) > 8


FIELD_WIDTH = 416  # the play field ends where the side panel starts


def heroine_at(pic):
    """Centre of Tavi's red dress on the field, or None."""
    dress = pic.near((232, 40, 58), 6)
    xs = ys = n = 0
    for y in range(0, pic.height):
        for x in range(0, FIELD_WIDTH):
            if dress(pic.px(x, y)):
                xs, ys, n = xs + x, ys + y, n + 1
    return (xs // n, ys // n) if n >= 50 else None


def bullets(pic):
    """How many pixels of the enemy's bullet colours show on the field."""
    fills = [pic.near(c, 6) for c in ((0, 0, 255), (0, 255, 0), (255, 255, 0), (255, 136, 0))]
    return pic.count(0, 0, FIELD_WIDTH, pic.height, lambda p: any(f(p) for f in fills))


def replay_over(pic):
    """The game-over screen of a watched game: 回放结束 in red under the
    result, and nothing of the field left."""
    return pic.count(230, 290, 90, 28, red) > 100 and bullets(pic) == 0 and heroine_at(pic) is None


def paused(pic):
    """PAUSE! in blue at the foot of the field."""
    return pic.count(10, 430, 110, 50, pic.near((0, 120, 215), 8)) >= 30


# --- The page -------------------------------------------------------------------

def canvas_shot(tab, scratch, name):
    """The game's canvas as a Picture, and saved as NAME.png for a person to see."""
    box = tab.evaluate("(function(){var r=document.getElementById('canvas').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];})()")
    png = tab.screenshot(os.path.join(scratch, name + ".png"), clip=box)
    return Picture(png)


def wait_picture(tab, scratch, name, condition, seconds, what):
    """Screenshots until condition(picture) holds; the last picture."""
    last = [None]

    def look():
        last[0] = canvas_shot(tab, scratch, name)
        return condition(last[0])
    tab.wait(look, seconds, what + " (last look: %s.png)" % name)
    return last[0]


def visible(tab, element_id):
    return tab.evaluate("(function(){var e=document.getElementById(%s);"
                        "return !!e && getComputedStyle(e).display !== 'none';})()" % json.dumps(element_id))


def read_game_file(tab, path):
    """A file of the game folder in the page (IndexedDB-backed), as bytes; None if absent."""
    value = tab.evaluate("(function(){try{return Array.from(FS.readFile(%s));}catch(e){return null;}})()"
                         % json.dumps(path))
    return None if value is None else bytes(value)


def list_game_folder(tab, path):
    return tab.evaluate("(function(){try{return FS.readdir(%s).filter(function(n){return n[0]!=='.';});}"
                        "catch(e){return null;}})()" % json.dumps(path))


# --- A player's first steps ----------------------------------------------------

def first_visit(tab, server, scratch):
    tab.navigate(server.base + "/play/")
    tab.wait(lambda: visible(tab, "ask") and tab.evaluate("document.activeElement.id") == "name",
             60, "the name field, focused")
    ok("the first visit asks the name in a focused field")

    # The game's own rules: the shipped default is refused, with the reason in the page.
    tab.type_text("gelvi")
    tab.press("Enter")
    tab.wait(lambda: tab.evaluate("document.getElementById('problem').textContent") != "", 10,
             "a reason under the field")
    check(visible(tab, "ask"), "the default name was taken")
    reason = tab.evaluate("document.getElementById('problem').textContent")
    ok("the default name is refused: " + reason)

    tab.evaluate("document.getElementById('name').value = ''")
    tab.type_text("网页玩家")
    tab.press("Enter")
    tab.wait(lambda: not visible(tab, "ask"), 10, "the name field to close")
    ok("Enter confirms a good name")


def play_until_game_over(tab, scratch, seconds=1.0):
    """Start, Easy, Tavi; shoot and move for about `seconds`; pause and quit:
    the game-over screen."""
    tab.press("z")
    tab.pump(0.8)
    tab.press("z")  # Easy
    tab.pump(0.8)
    tab.press("z")  # Tavi
    start = wait_picture(tab, scratch, "play", lambda p: heroine_at(p) is not None, 20, "Tavi on the field")
    x0, y0 = heroine_at(start)
    ok("Start, Easy, Tavi: the game runs (Tavi at %d,%d)" % (x0, y0))

    # Slow (Shift) and shooting (Z), to the right and back.
    tab.key("Shift", True)
    tab.key("z", True)
    end = time.monotonic() + seconds
    side = "Right"
    while True:
        tab.key(side, True)
        tab.pump(max(0.0, min(0.5, end - time.monotonic())))
        tab.key(side, False)
        side = "Left" if side == "Right" else "Right"
        if time.monotonic() >= end:
            break
        tab.pump(0.1)
    tab.press("Escape")
    tab.key("z", False)
    tab.key("Shift", False)
    # Each game has a seed of its own: now and then the heroine falls for the
    # last time before the Esc, which then leaves that game's game-over
    # screen for the menu. That game was played, kept and sent all the same.
    field = wait_picture(tab, scratch, "paused", lambda p: paused(p) or menu_up(p), 10,
                         "PAUSE! after Esc (or the menu, had the game already ended)")
    if not paused(field):
        ok("the game ended before the Esc (the heroine fell); Esc left its game-over screen")
        return
    ok("Esc pauses: %s, %d bullet pixels on the field" % (
        "Tavi at %d,%d" % heroine_at(field) if heroine_at(field) else "Tavi blinking", bullets(field)))
    tab.press("x")
