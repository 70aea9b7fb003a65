// A game that records its replays as the real program does, on a headless
// platform, and a bot that plays it through the window's event path. For tests
// and benchmarks alike (no test framework here).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>

#include "gameplay/game.h"
#include "records/md5.h"
#include "replay/headless.h"
#include "replay/random.h"
#include "replay/replays.h"
#include "support/fakes.h"
#include "support/game_rig.h"

namespace vorla::test {

struct RecordingRig {
    Form1 form;
    GameRandom random;
    HeadlessPlatform platform{random};
    SilentMedia media;
    Game game{form, platform, media};
    std::uint64_t nextSeed = 1000;
    std::ostringstream errors;
    Replays replays{game, random, [this] { return nextSeed++; }, errors};
    RecordingRequest* ranking = nullptr;

    // appDir: where the ledger and replays/ go.
    explicit RecordingRig(const std::string& appDir) {
        platform.appPath = appDir;
        game.md5Engine = std::make_unique<md5>();
        auto request = std::make_unique<RecordingRequest>();
        ranking = request.get();
        game.webRequest = std::move(request);
        game.playerName = "Bot";
        prepareGame(game);
        game.hooks = &replays;
    }

    // What the character-select screen does on Z.
    void start(int difficulty, int character) {
        game.difficulty = difficulty;
        game.characterIndex = character;
        game.currentCharacter = character == 1 ? &game.taviCharacter : &game.peloraCharacter;
        game.showactivity(form.Panelbox);
        game.gamestart();
    }

    // One frame timer event, with the blink timer firing every seventh as the
    // real clocks would (70 ms against 10 ms).
    void frame(long n) {
        if (n % 7 == 0 && form.Timer2.Enabled) replays.timer(1);
        platform.clock += 0.01;
        replays.timer(0);
    }
};

// A bot with its own little generator: it follows the enemy from below while
// shooting, wanders, switches to slow mode, spends cards, pauses, and may quit
// from a pause. Everything goes through the recorder as window events.
struct Bot {
    std::uint32_t s;
    bool quits = false;     // ends its game from the pause after a while
    long survivesFor = 0;   // ticks it dodges and spends a card on every hit
    bool cardBeforeQuit = false;  // a quitting bot spends a card just before it quits
    explicit Bot(std::uint32_t seed, bool quits = false) : s(seed * 2654435761u + 1), quits(quits) {}
    int roll(int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % unsigned(n));
    }

    // Holds the arrows that keep the hitbox farthest from the bullets over the
    // next few ticks, drifting under the enemy when nothing is near.
    void steer(RecordingRig& rig, int& heldX, int shift) {
        Game& g = rig.game;
        const Shape& p = rig.form.player;
        const double step = (g.isTavi() ? 40 : 55) * (shift ? 0.5 : 1.0);
        const double px = p.Left + p.Width / 2, py = p.Top + p.Height / 2;
        const Image& c = rig.form.playercover;
        double best = -1e18;
        int bx = 0, by = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                // Keep the whole sprite inside the field.
                const double nl = c.Left + dx * step * 8, nt = c.Top + dy * step * 8;
                if (nl < 60 || nl + c.Width > 6255 - 60 || nt < 3000 || nt + c.Height > 7200 - 60) continue;
                double nearest = 1e9;
                for (int i = 1; i <= g.bulletCount; ++i) {
                    const Shape& b = *g.bulletShapes[i];
                    if (!b.Visible) continue;
                    for (int k = 1; k <= 10; ++k) {
                        const double bxk = b.Left + 110 + g.bulletMotions[i].xspeed * k;
                        const double byk = b.Top + 110 + g.bulletMotions[i].yspeed * k;
                        const double d = std::max(std::fabs(bxk - (px + dx * step * k)),
                                                  std::fabs(byk - (py + dy * step * k)));
                        nearest = std::min(nearest, d + 15 * k);
                    }
                }
                const double under = -std::fabs(px + dx * step - (rig.form.ploon.Left + 380)) / 50;
                const double score = std::min(nearest, 600.0) * 10 + under;
                if (score > best) {
                    best = score;
                    bx = dx;
                    by = dy;
                }
            }
        }
        auto hold = [&](int& held, int want) {
            if (want == held) return;
            if (held) rig.replays.keyUp(held, shift);
            if (want) rig.replays.keyDown(want, shift);
            held = want;
        };
        hold(heldX, bx < 0 ? vk::Left : bx > 0 ? vk::Right : 0);
        hold(heldY, by < 0 ? vk::Up : by > 0 ? vk::Down : 0);
    }
    int heldY = 0;

    // Plays from gamestart to the game-over screen; returns the ticks played.
    long play(RecordingRig& rig, int difficulty, int character, long maxTicks = 120000) {
        Game& g = rig.game;
        rig.start(difficulty, character);
        int shift = 0;
        int held = 0;  // arrow being held, 0 none
        heldY = 0;
        long n = 0;
        rig.replays.keyUp(vk::Z, 0);  // the Z that started the game comes up in it
        rig.replays.keyDown(vk::Z, 0);
        while (g.activeScreen == "Panelbox" && n < maxTicks) {
            const bool survives = n < survivesFor;
            if (roll(40) == 0 && !survives) {
                shift = shift ? 0 : keymod::Shift;
                if (shift)
                    rig.replays.keyDown(vk::Shift, shift);
                else
                    rig.replays.keyUp(vk::Shift, shift);
            }
            if (survives) {
                steer(rig, held, shift);
            } else if (roll(6) == 0) {
                // Towards the enemy, or away at random.
                const double me = rig.form.playercover.Left + 200, it = rig.form.ploon.Left + 380;
                int want = roll(4) == 0 ? (roll(2) ? vk::Left : vk::Right) : me < it - 100 ? vk::Right
                                                                           : me > it + 100 ? vk::Left : 0;
                if (roll(9) == 0) want = roll(2) ? vk::Up : vk::Down;
                if (want != held) {
                    if (held) rig.replays.keyUp(held, shift);
                    if (want) rig.replays.keyDown(want, shift);
                    held = want;
                }
            }
            if (roll(500) == 0 || (survives && g.hitPending) || (quits && cardBeforeQuit && n == 1470))
                rig.replays.keyDown(vk::X, shift);
            if (roll(150) == 0) rig.replays.keyDown(vk::Z, shift);  // auto-repeat
            if ((roll(3000) == 0 && !survives) || (quits && n == 1500)) {
                rig.replays.keyDown(vk::Escape, shift);  // pause ...
                rig.frame(n++);
                for (int k = 0; k < 5 && rig.form.Timer2.Enabled; ++k) rig.replays.timer(1);  // the blink runs on
                rig.replays.keyDown(quits && n > 1500 ? vk::X : vk::Escape, shift);  // ... quit or resume
                continue;
            }
            rig.frame(n++);
        }
        return n;
    }
};

}  // namespace vorla::test
