#!/usr/bin/env python3
"""The player's settings reach the browser game as they reach the desktop's:
a settings.ini in the page's storage with English, a moved play key and an
effect volume. The sound effects ship in the game folder, the moved key
steers Tavi in play while the designed one no longer does, after a game the
world rank line (fetched from the page's own server) reads in English, and
the record screen's online board lists the game and plays its replay, both
fetched from the same server."""
import sys
sys.dont_write_bytecode = True  # no bytecode caches beside the sources
import json  # noqa: E402
import os  # noqa: E402

import cdp  # noqa: E402
import webtest  # noqa: E402
from webtest import check, ok  # noqa: E402

SETTINGS = "language=en\neffect_volume=40\nkey_left=J\n"
TRACE_ON = """(function () {
  var module;
  Object.defineProperty(window, 'Module', {configurable: true, get: function () { return module; },
    set: function (m) {
      if (m && m !== module && m.preRun) m.preRun.push(function () { ENV.VORLA_TRACE = '1'; });
      module = m;
    }});
})();"""
EFFECTS = ["confirm", "death", "extralife", "graze", "hit", "move", "sheep", "shot", "spellcard"]


def traced(tab, what):
    """The last value the game's state trace gave `what`, or None."""
    prefix = "trace %s=" % what
    lines = [line[len(prefix):] for line in tab.console if line.startswith(prefix)]
    return lines[-1] if lines else None


def steer(tab, scratch, key, name):
    """Tavi's x before and after holding `key` for a moment."""
    start = webtest.wait_picture(tab, scratch, name + "-before", lambda p: webtest.heroine_at(p) is not None,
                                 10, "Tavi on the field")
    tab.key(key, True)
    tab.pump(0.4)
    tab.key(key, False)
    end = webtest.wait_picture(tab, scratch, name + "-after", lambda p: webtest.heroine_at(p) is not None,
                               10, "Tavi on the field")
    return webtest.heroine_at(start)[0], webtest.heroine_at(end)[0]


def test(args):
    webtest.set_native_game(args.game)
    with webtest.RankServer(args.rank, os.path.join(args.scratch, "rank"), args.site) as server, \
            cdp.Browser(args.scratch) as browser:
        tab = browser.tab(webtest.TAB_WIDTH, webtest.TAB_HEIGHT)
        # The game's state trace, on from its start: the page's environment is
        # read once, so the switch goes in before the game's runtime starts.
        tab.add_script_on_load(TRACE_ON)
        tab.navigate(server.base + "/play/")
        tab.wait(lambda: webtest.visible(tab, "ask"), 60, "the name field")
        # The storage has been read by now and the game has not started: what
        # a player saved on an earlier visit would be here.
        tab.evaluate("FS.writeFile('/vorla/settings.ini', %s); true" % json.dumps(SETTINGS))
        tab.type_text("网页玩家")
        tab.press("Enter")
        webtest.wait_picture(tab, args.scratch, "menu", webtest.menu_up, 40, "the main menu")
        tab.wait(lambda: traced(tab, "screen") is not None, 10, "the state trace of the first screen")
        ok("the game starts with the settings in place")

        for name in EFFECTS:
            data = webtest.read_game_file(tab, "/vorla/SE/%s.wav" % name)
            check(data is not None and data[:4] == b"RIFF", "the sound effect %s is not in the game folder" % name)
        off = [line for line in tab.console if "Sound effect" in line]
        check(not off, "sound effects are off: %s" % off)
        ok("the sound effects ship in the game folder and none is refused")

        tab.press("z")
        tab.pump(0.8)
        tab.press("z")  # Easy
        tab.pump(0.8)
        tab.press("z")  # Tavi
        tab.pump(2.5)  # past the blinking of a fresh start
        before, after = steer(tab, args.scratch, "Left", "arrow")
        check(after >= before, "the designed Left still moves Tavi (%d -> %d)" % (before, after))
        before, after = steer(tab, args.scratch, "j", "bound")
        check(after < before - 5, "the bound J does not move Tavi left (%d -> %d)" % (before, after))
        ok("J, bound to left, moves Tavi left (%d -> %d); the arrow no longer does" % (before, after))

        tab.press("Escape")
        webtest.wait_picture(tab, args.scratch, "paused", webtest.paused, 10, "PAUSE! after Esc")
        tab.press("x")
        rank = tab.wait(lambda: traced(tab, "worldrank"), 60, "the world rank line")
        check(rank.startswith("World rank 1 of "), "the world rank line reads %r" % rank)
        ok("the world rank line comes from the page's server, in English: %s" % rank)

        # The record screen's online page: the Easy board from the page's
        # server, and the game's replay downloaded, checked and played.
        tab.wait(lambda: any(g["verified"] for g in server.scores("Easy")), 60, "the game verified on the server")
        tab.press("Escape")
        tab.wait(lambda: traced(tab, "screen") == "Mainbox", 10, "the main menu")
        for key in ("Down", "Down", "Down", "z"):
            tab.press(key)
            tab.pump(0.1)
        tab.wait(lambda: traced(tab, "screen") == "recordbox", 10, "the record screen")
        tab.press("Right")
        tab.wait(lambda: traced(tab, "online") == "Easy 1 0", 20, "the online Easy board with the game")
        tab.press("z")
        tab.wait(lambda: traced(tab, "screen") == "Panelbox" and (traced(tab, "replay") or "").startswith("REPLAY"),
                 30, "the downloaded replay playing")
        ok("the online board lists the game and plays its downloaded replay: %s" % traced(tab, "replay"))
        check(not tab.exceptions, "the page threw: %s" % tab.exceptions)


if __name__ == "__main__":
    webtest.run(__doc__, test)
