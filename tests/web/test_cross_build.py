#!/usr/bin/env python3
"""The browser build and the native build compute the same game. A game played
in headless Chromium leaves a replay that the native verifier
(vorla --verify-replay) reproduces to the same result; replays recorded by
native builds (the windowed game, the headless bot) play in the page to their
recorded end without parting from their recording."""
import sys
sys.dont_write_bytecode = True  # no bytecode caches beside the sources
import glob  # noqa: E402
import os  # noqa: E402
import sqlite3  # noqa: E402
import time  # noqa: E402

import cdp  # noqa: E402
import webtest  # noqa: E402
from webtest import check, ok

NATIVE_REPLAYS = sorted(glob.glob(os.path.join(webtest.HERE, "replays", "native-*.vrp")))


def browser_to_native(args, server, browser):
    tab = browser.tab(webtest.TAB_WIDTH, webtest.TAB_HEIGHT)
    webtest.first_visit(tab, server, args.scratch)
    webtest.wait_picture(tab, args.scratch, "menu", webtest.menu_up, 40, "the main menu")
    # Long enough for several state checkpoints (one every 100 ticks).
    webtest.play_until_game_over(tab, args.scratch, seconds=6)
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


def varint(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def digests_at(replay):
    """Where a replay's state digests start, and how many there are."""
    at = 4
    _, at = varint(replay, at)  # format version
    for _ in range(4):  # game version, name, time, ledger line
        n, at = varint(replay, at)
        at += n
    for _ in range(2):  # difficulty, heroine
        _, at = varint(replay, at)
    at += 8 + 16  # seed, where the enemy stands
    for _ in range(5):  # bomb gauge, score, sheep, graze, ticks
        _, at = varint(replay, at)
    count, at = varint(replay, at)
    return at, count


def watch_to_the_end(args, server, browser, replay_id, facts, shot):
    """Plays /watch/<id> fast-forwarded until its game-over screen; the
    console lines it wrote and the seconds it took."""
    tab = browser.tab(webtest.TAB_WIDTH, webtest.TAB_HEIGHT)
    tab.navigate("%s/watch/%d" % (server.base, replay_id))
    webtest.wait_picture(tab, args.scratch, shot, lambda p: webtest.heroine_at(p) is not None or webtest.bullets(p) > 100,
                         60, "%s playing on the field" % shot)
    # Z held: four times as fast, to the end the recording reaches by itself.
    tab.key("z", True)
    began = time.monotonic()
    webtest.wait_picture(tab, args.scratch, shot + "-end", webtest.replay_over, facts["ticks"] / 100 + 30,
                         "the end of the playback (%s)" % shot)
    took = time.monotonic() - began
    tab.key("z", False)
    tab.pump(0.3)
    check(not tab.exceptions, "the page threw: %s" % tab.exceptions)
    tab.close()
    return tab.console, took


def native_to_browser(args, server, browser):
    check(NATIVE_REPLAYS, "no native replays beside the test")
    for path in NATIVE_REPLAYS:
        name = os.path.basename(path)
        replay = open(path, "rb").read()
        facts = webtest.verify_natively(args.scratch, replay)
        check(facts["ok"], "%s does not verify natively: %s" % (name, facts))
        replay_id = server.submit_replay(replay)

        console, took = watch_to_the_end(args, server, browser, replay_id, facts, "watch-" + name[:-4])
        parted = [line for line in console if "played out differently" in line]
        check(not parted, "%s parted from its recording in the browser: %s" % (name, parted))
        ok("%s (%s, %s, %d ticks) plays to its recorded end in the browser, fast-forwarded in %.1f s" % (
            name, facts["difficulty"], facts["character"], facts["ticks"], took))

    # The other side of that check: a replay whose recorded states are not the
    # game's (stored behind the server's back) is caught in the browser.
    at, count = digests_at(replay)
    check(count > 1, "%s has too few state digests to tamper with" % name)
    middle = at + 4 * (count // 2)
    tampered = replay[:middle] + bytes([replay[middle] ^ 1]) + replay[middle + 1:]
    db = sqlite3.connect(os.path.join(server.folder, "rank.db"))
    db.execute("UPDATE replays SET bytes = ? WHERE id = ?", (tampered, replay_id))
    db.commit()
    db.close()
    console, _ = watch_to_the_end(args, server, browser, replay_id, facts, "watch-tampered")
    parted = [line for line in console if "played out differently" in line]
    expected = "from tick %d on" % ((count // 2 + 1) * 100)
    check(len(parted) == 1 and expected in parted[0], "a tampered replay was not caught in the browser: %s" % console)
    ok("a replay tampered with at tick %d is caught in the browser: %s" % ((count // 2 + 1) * 100, parted[0]))


def test(args):
    webtest.set_native_game(args.game)
    with webtest.RankServer(args.rank, os.path.join(args.scratch, "rank"), args.site) as server, \
            cdp.Browser(args.scratch) as browser:
        browser_to_native(args, server, browser)
        native_to_browser(args, server, browser)


if __name__ == "__main__":
    webtest.run(__doc__, test)
