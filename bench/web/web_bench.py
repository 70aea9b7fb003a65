#!/usr/bin/env python3
"""Figures of the browser game in headless Chromium, served by the real
vorla-rank on loopback (a report, not a test: nothing here passes or fails).

  - the first visit: time to the name field, and from the confirmed name to
    the main menu drawn; what the page downloaded (compressed, as sent, and
    unpacked), file by file
  - a return visit (name stored, files cached): time to the main menu
  - ticks per second over SECONDS of Lunatic play (goal 100 +- 0.5): the
    game's own replay gives the ticks played, the page's clock the time
    between the key that started the game and the one that paused it (or
    the ranking request, should the heroine fall first)

    bench/web/web_bench.py --rank build/server/vorla-rank --site build-web/site \\
        --game build/game [--seconds 20]

Other work on the machine shows in the figures: run it a few times.
"""
import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import cdp  # noqa: E402
import webtest  # noqa: E402

# Every key press and every request the page makes, on the page's own clock.
PROBE = """
window.__bench = {keys: [], fetches: []};
addEventListener('keydown', function (e) { __bench.keys.push([e.key, performance.now()]); }, true);
(function () {
  var original = window.fetch;
  window.fetch = function (what) {
    __bench.fetches.push([String(what && what.url || what), performance.now()]);
    return original.apply(this, arguments);
  };
})();
"""


def seconds_since_navigation(tab):
    return tab.evaluate("performance.now()") / 1000


def downloads(tab, base):
    """(name, encoded bytes, content-encoding) of every response from the server."""
    out = []
    for url, status, headers, encoded in tab.responses:
        if url.startswith(base) and status == 200:
            lower = {k.lower(): v for k, v in headers.items()}
            out.append((url[len(base):].split("?")[0], encoded, lower.get("content-encoding", "-"),
                        int(lower.get("content-length", 0) or 0)))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rank", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("no site in %s: scripts/web builds it" % args.site)
    webtest.set_native_game(args.game)
    scratch = tempfile.mkdtemp(prefix="vorla-web-bench-")
    print("scratch (screenshots, logs): " + scratch)
    plain = sum(os.path.getsize(os.path.join(args.site, f)) for f in os.listdir(args.site))

    with webtest.RankServer(args.rank, os.path.join(scratch, "rank"), args.site) as server, \
            cdp.Browser(scratch) as browser:
        tab = browser.tab(webtest.TAB_WIDTH, webtest.TAB_HEIGHT)
        tab.add_script_on_load(PROBE)

        # First visit: empty cache, empty storage.
        tab.navigate(server.base + "/play/")
        tab.wait(lambda: webtest.visible(tab, "ask") and tab.evaluate("document.activeElement.id") == "name",
                 60, "the name field")
        to_field = seconds_since_navigation(tab)
        tab.type_text("bench")
        tab.press("Enter")
        confirmed = seconds_since_navigation(tab)
        webtest.wait_picture(tab, scratch, "menu", webtest.menu_up, 60, "the main menu")
        to_menu = seconds_since_navigation(tab) - confirmed
        got = downloads(tab, server.base)
        sent = sum(g[1] for g in got)
        print("first visit: name field after %.2f s; main menu %.2f s after the name; together %.2f s "
              "(goal: a playable menu within 3 s)" % (to_field, to_menu, to_field + to_menu))
        print("downloaded on the first visit: %.2f MB as sent (goal: at most 8 MB), the site's files "
              "unpacked %.2f MB" % (sent / 1e6, plain / 1e6))
        for name, encoded, encoding, length in sorted(got, key=lambda g: -g[1]):
            print("    %-40s %9d bytes sent (%s)" % (name, encoded, encoding))

        # Return visit: the name is stored, the files are cached.
        tab.reload()
        webtest.wait_picture(tab, scratch, "menu-again", webtest.menu_up, 60, "the main menu again")
        print("return visit: main menu after %.2f s" % seconds_since_navigation(tab))
        print("return visit downloaded %d bytes" % (sum(g[1] for g in downloads(tab, server.base)) - sent))

        # Lunatic: Start, three down to Lunatic, Tavi.
        tab.press("z")
        tab.pump(0.8)
        for _ in range(3):
            tab.press("Down")
            tab.pump(0.2)
        tab.press("z")
        tab.pump(0.8)
        tab.press("z")
        webtest.wait_picture(tab, scratch, "lunatic", lambda p: webtest.heroine_at(p) is not None, 20, "play")
        began = tab.evaluate("__bench.keys.filter(function (k) { return k[0] === 'z'; }).pop()[1]")
        # Keep her moving, slowly, from side to side.
        tab.key("Shift", True)
        end = time.monotonic() + args.seconds
        side = "Left"
        while time.monotonic() < end:
            tab.key(side, True)
            tab.pump(min(0.6, max(0.0, end - time.monotonic())))
            tab.key(side, False)
            side = "Right" if side == "Left" else "Left"
        tab.press("Escape")
        tab.key("Shift", False)
        tab.pump(0.3)
        tab.press("x")
        names = tab.wait(lambda: webtest.list_game_folder(tab, "/vorla/replays"), 20, "the Lunatic game's replay")
        newest = sorted(names)[-1]
        facts = webtest.verify_natively(scratch, webtest.read_game_file(tab, "/vorla/replays/" + newest))
        paused = tab.evaluate("__bench.keys.filter(function (k) { return k[0] === 'Escape'; }).pop()[1]")
        ranked = tab.evaluate("(__bench.fetches.filter(function (f) { return f[0].indexOf('/index.php') >= 0; })"
                              ".map(function (f) { return f[1]; }).filter(function (t) { return t > %f; })[0]) || 0"
                              % began)
        stop = min(paused, ranked) if ranked else paused
        seconds = (stop - began) / 1000
        print("Lunatic: %d ticks in %.2f s of play: %.2f ticks per second (goal 100 +- 0.5)%s" % (
            facts["ticks"], seconds, facts["ticks"] / seconds,
            "; she fell before the time was up" if ranked and ranked < paused else ""))
        print("    the replay verifies natively: %s" % ("yes" if facts["ok"] else "NO: %s" % facts))


if __name__ == "__main__":
    main()
