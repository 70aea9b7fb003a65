#!/usr/bin/env python3
"""The browser build and the native build compute the same game. A game played
in headless Chromium leaves a replay that the native verifier
(vorla --verify-replay) reproduces to the same result; replays recorded by
native builds (the windowed game, the headless bot) play in the page to their
recorded end without parting from their recording."""
import glob
import os

import cdp
import webtest
from webtest import check, ok

NATIVE_REPLAYS = sorted(glob.glob(os.path.join(webtest.HERE, "replays", "native-*.vrp")))


def browser_to_native(args, server, browser):
    tab = browser.tab(webtest.TAB_WIDTH, webtest.TAB_HEIGHT)
    webtest.first_visit(tab, server, args.scratch)
    webtest.wait_picture(tab, args.scratch, "menu", webtest.menu_up, 40, "the main menu")
    webtest.play_until_game_over(tab, args.scratch)
    names = tab.wait(lambda: webtest.list_game_folder(tab, "/vorla/replays"), 20, "the browser's replay")
    check(len(names) == 1, "the page kept %r" % names)
    replay = webtest.read_game_file(tab, "/vorla/replays/" + names[0])
    with open(os.path.join(args.scratch, names[0]), "wb") as f:
        f.write(replay)

    verdict = webtest.verify_natively(args.scratch, replay)
    check(verdict["exit"] == 0 and verdict["ok"], "the native verifier refused the browser's replay: %s" % verdict)
    check(verdict["score"] == verdict["recorded"]["score"] and verdict["ticks"] == verdict["recorded"]["ticks"],
          "the native run reached another result: %s" % verdict)
    check(verdict["ticks"] > 100, "too short a game to say much: %d ticks" % verdict["ticks"])
    ledger = webtest.read_game_file(tab, "/vorla/Score.dat")
    check(str(verdict["score"]).encode() in ledger, "the ledger does not hold the verified score")
    ok("the browser's replay (%d ticks, score %d) verifies natively" % (verdict["ticks"], verdict["score"]))
    tab.close()


def native_to_browser(args, server, browser):
    check(NATIVE_REPLAYS, "no native replays beside the test")
    for path in NATIVE_REPLAYS:
        name = os.path.basename(path)
        replay = open(path, "rb").read()
        facts = webtest.verify_natively(args.scratch, replay)
        check(facts["ok"], "%s does not verify natively: %s" % (name, facts))
        replay_id = server.submit_replay(replay)

        tab = browser.tab(webtest.TAB_WIDTH, webtest.TAB_HEIGHT)
        mark = len(tab.console)
        tab.navigate("%s/watch/%d" % (server.base, replay_id))
        shot = "watch-" + name[:-4]
        webtest.wait_picture(tab, args.scratch, shot,
                             lambda p: webtest.heroine_at(p) is not None or webtest.bullets(p) > 100, 60,
                             "%s playing on the field" % name)
        # Fast-forward to the end, then give it a moment past the recorded length.
        tab.key("z", True)
        tab.pump(facts["ticks"] / 400 + 2)
        tab.key("z", False)
        # One Esc ends the program only once the playback has reached its end
        # by itself: a playback still running would take it as "stop here".
        tab.press("Escape")
        tab.wait(lambda: webtest.visible(tab, "note") and "回放结束" in tab.evaluate(
            "document.getElementById('note-text').textContent"), 20,
            "the end of %s's playback (the page's note)" % name)
        parted = [line for line in tab.console_since(mark) if "played out differently" in line]
        check(not parted, "%s parted from its recording in the browser: %s" % (name, parted))
        check(not tab.exceptions, "the page threw: %s" % tab.exceptions)
        ok("%s (%s, %s, %d ticks) plays to its recorded end in the browser" % (
            name, facts["difficulty"], facts["character"], facts["ticks"]))
        tab.close()


def test(args):
    webtest.set_native_game(args.game)
    with webtest.RankServer(args.rank, os.path.join(args.scratch, "rank"), args.site) as server, \
            cdp.Browser(args.scratch) as browser:
        browser_to_native(args, server, browser)
        native_to_browser(args, server, browser)


if __name__ == "__main__":
    webtest.run(__doc__, test)
