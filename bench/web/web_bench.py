#!/usr/bin/env python3
"""Figures of the browser game in headless Chromium, served by the real
vorla-rank on loopback (a report, not a test: nothing here passes or fails).

  - the first visit: time to the name field, and from the confirmed name to
    the main menu drawn; what the page downloaded (compressed, as sent, and
    unpacked), file by file
  - a return visit (name stored, files cached): time to the main menu
  - ticks per second over SECONDS of Lunatic play (goal 100 +- 0.5): the
    game's count of play ticks (Module._vorla_play_ticks) read against the
    page's clock once a second; should the heroine fall first, the figure
    covers the time until then. The game's replay of it must verify natively.

    bench/web/web_bench.py --rank build/server/vorla-rank --site build-web/site \\
        --game build/game [--seconds 20]

Other work on the machine shows in the figures: run it a few times.
"""
import sys
sys.dont_write_bytecode = True  # no bytecode caches beside the sources
import argparse  # noqa: E402
import os  # noqa: E402
import tempfile  # noqa: E402
import time  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import cdp  # noqa: E402
import webtest  # noqa: E402

SAMPLE = "[Module._vorla_play_ticks(), performance.now()]"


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
        first_screen = tab.evaluate("Module.vorlaReadyAt || 0") / 1000
        print("first visit: name field after %.2f s; main menu %.2f s after the name; together %.2f s (goal: a "
              "playable menu within 3 s); the game's first screen was drawn %.2f s after the page was opened" % (
                  to_field, to_menu, to_field + to_menu, first_screen))
        print("downloaded on the first visit: %.2f MB as sent (goal: at most 8 MB), the site's files "
              "unpacked %.2f MB" % (sent / 1e6, plain / 1e6))
        for name, encoded, encoding, length in sorted(got, key=lambda g: -g[1]):
            print("    %-40s %9d bytes sent (%s)" % (name, encoded, encoding))

        # Return visit: the name is stored, the files are cached.
        tab.reload()
        webtest.wait_picture(tab, scratch, "menu-again", webtest.menu_up, 60, "the main menu again")
        print("return visit: main menu after %.2f s" % seconds_since_navigation(tab))
        print("return visit downloaded %d bytes" % (sum(g[1] for g in downloads(tab, server.base)) - sent))

        # Lunatic, Tavi, as many games as it takes to play SECONDS; a game
        # the heroine loses counts up to the last reading before her fall.
        ticks = seconds = 0.0
        games = 0
        replay_names = set()
        while seconds < args.seconds:
            games += 1
            samples, fell = lunatic_game(tab, scratch, args.seconds - seconds)
            if fell:
                # The game ended somewhere after the last reading that still
                # rose but before the one that did not: neither counts.
                samples = samples[:-2]
            if len(samples) >= 2:
                ticks += samples[-1][0] - samples[0][0]
                seconds += (samples[-1][1] - samples[0][1]) / 1000
            names = tab.wait(lambda: set(webtest.list_game_folder(tab, "/vorla/replays") or []) - replay_names,
                             20, "the Lunatic game's replay")
            for name in names:
                facts = webtest.verify_natively(scratch, webtest.read_game_file(tab, "/vorla/replays/" + name))
                print("    game %d: %d ticks%s; its replay verifies natively: %s" % (
                    games, facts["ticks"], ", she fell" if fell else "", "yes" if facts["ok"] else "NO: %s" % facts))
            replay_names |= names
            tab.press("Escape")  # the game-over screen back to the menu
            webtest.wait_picture(tab, scratch, "menu-after", webtest.menu_up, 20, "the main menu after a game")
        print("Lunatic: %d ticks in %.2f s of play over %d game%s: %.2f ticks per second (goal 100 +- 0.5)" % (
            ticks, seconds, games, "" if games == 1 else "s", ticks / seconds))


def lunatic_game(tab, scratch, seconds):
    """One Lunatic game from the main menu, played up to `seconds` (the heroine
    moving slowly from side to side) and quit from the pause, or until she
    falls. The play-tick readings, one about every second, and whether she fell."""
    tab.press("z")
    tab.pump(0.8)
    for _ in range(3):
        tab.press("Down")
        tab.pump(0.2)
    tab.press("z")
    tab.pump(0.8)
    tab.press("z")
    webtest.wait_picture(tab, scratch, "lunatic", lambda p: webtest.heroine_at(p) is not None, 20, "Lunatic play")
    samples = [tab.evaluate(SAMPLE)]
    tab.key("Shift", True)
    end = time.monotonic() + seconds
    side, fell = "Left", False
    while time.monotonic() < end:
        tab.key(side, True)
        tab.pump(min(0.5, max(0.0, end - time.monotonic())))
        tab.key(side, False)
        side = "Right" if side == "Left" else "Left"
        tab.pump(min(0.5, max(0.0, end - time.monotonic())))
        samples.append(tab.evaluate(SAMPLE))
        if samples[-1][0] == samples[-2][0]:
            fell = True
            break
    tab.key("Shift", False)
    if not fell:
        tab.press("Escape")
        tab.pump(0.3)
        tab.press("x")
    return samples, fell


if __name__ == "__main__":
    main()
