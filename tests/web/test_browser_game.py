#!/usr/bin/env python3
"""The browser game as a player meets it, served by the real vorla-rank and
played in headless Chromium with key events: the first visit asks the name in
a focused field (the game's own rules), the main menu is drawn, a short game is
played until game over, the server lists it verified by the replay the page
uploaded, a reload keeps the name and the ledger, and /watch/<id> plays that
game on the field without asking anything."""
import sys
sys.dont_write_bytecode = True  # no bytecode caches beside the sources
import os  # noqa: E402
import re  # noqa: E402

import cdp  # noqa: E402
import webtest  # noqa: E402
from webtest import check, ok  # noqa: E402


def test(args):
    webtest.set_native_game(args.game)
    with webtest.RankServer(args.rank, os.path.join(args.scratch, "rank"), args.site) as server, \
            cdp.Browser(args.scratch) as browser:
        tab = browser.tab(webtest.TAB_WIDTH, webtest.TAB_HEIGHT)
        webtest.first_visit(tab, server, args.scratch)
        webtest.wait_picture(tab, args.scratch, "menu", webtest.menu_up, 40, "the main menu")
        ok("the main menu is drawn on the canvas")

        webtest.play_until_game_over(tab, args.scratch)

        def listed():
            games = [g for g in server.scores("Easy") if g["name"] == "网页玩家"]
            return games if games and games[0]["verified"] else None
        games = tab.wait(listed, 60, "the game listed verified on the server")
        check(len(games) == 1, "the game was listed %d times" % len(games))
        game = games[0]
        replay_id = int(re.search(r"/replays/(\d+)\.vrp", game["replay"]).group(1))
        ok("the server lists the game verified (score %d, replay %d)" % (game["score"], replay_id))
        status, _, page = server.get("/?difficulty=Easy")
        check(('href="/watch/%d"' % replay_id).encode() in page, "the leaderboard has no ▶ for the game")
        check(b'href="/play/"' in page, "the leaderboard does not link to the game")
        ok("the leaderboard links to /play/ and to /watch/%d" % replay_id)

        # What the page keeps in the browser's storage.
        tab.wait(lambda: webtest.read_game_file(tab, "/vorla/Score.dat"), 10, "Score.dat in the page")
        ledger = webtest.read_game_file(tab, "/vorla/Score.dat")
        name = webtest.read_game_file(tab, "/vorla/NAME.txt")
        replays = webtest.list_game_folder(tab, "/vorla/replays")
        check(ledger.count(b"\n") == 1, "the ledger holds %r" % ledger)
        check(replays and len(replays) == 1, "the replays folder holds %r" % replays)
        check(str(game["score"]).encode() in ledger, "the ledger line does not hold the score")

        # A reload: no name asked, the same name and ledger, the menu again.
        tab.pump(1.0)  # the storage is written after every change; give it a moment
        tab.reload()
        webtest.wait_picture(tab, args.scratch, "menu-again", webtest.menu_up, 60, "the main menu after a reload")
        check(not webtest.visible(tab, "ask"), "the reload asked the name again")
        check(webtest.read_game_file(tab, "/vorla/NAME.txt") == name, "the name changed across the reload")
        check(webtest.read_game_file(tab, "/vorla/Score.dat") == ledger, "the ledger changed across the reload")
        check(webtest.list_game_folder(tab, "/vorla/replays") == replays, "the replays changed across the reload")
        ok("a reload keeps the name, the ledger and the replay, and asks nothing")

        # Watching: a fresh tab at /watch/<id> plays the game on the field.
        watch = browser.tab(webtest.TAB_WIDTH, webtest.TAB_HEIGHT)
        watch.navigate("%s/watch/%d" % (server.base, replay_id))
        webtest.wait_picture(watch, args.scratch, "watch",
                             lambda p: webtest.heroine_at(p) is not None or webtest.bullets(p) > 100, 60,
                             "the watched game on the field")
        check(not webtest.visible(watch, "ask"), "watching asked a name")
        check(webtest.visible(watch, "replay"), "no REPLAY label over the watched game")
        ok("/watch/%d draws the field under a REPLAY label and asks nothing" % replay_id)
        # Z fast-forwards to the recorded end; there Esc ends the program and the page says so.
        watch.key("z", True)
        webtest.wait_picture(watch, args.scratch, "watch-end", webtest.replay_over, 60, "the end of the playback")
        watch.key("z", False)
        watch.press("Escape")
        watch.wait(lambda: webtest.visible(watch, "note") and "回放结束" in watch.evaluate(
            "document.getElementById('note-text').textContent"), 20, "the page's note that the replay ended")
        ok("Z fast-forwards to the game-over screen, and Esc there ends the playback")
        check(server.get("/watch/%d" % (replay_id + 1000))[0] == 404, "a missing replay's watch page answered")
        check(not watch.exceptions, "the pages threw: %s" % watch.exceptions)
        check(not tab.exceptions, "the page threw: %s" % tab.exceptions)


if __name__ == "__main__":
    webtest.run(__doc__, test)
