// The game without a window: a platform with a clock that only moves when told
// and the replayable random source, silent media, and a game prepared as
// start-up prepares it but from blank pictures of the shipped sizes (only the
// sizes take part in play). The verifier, the tests and the benchmarks use it.
#pragma once

#include <string>

#include "gameplay/game.h"
#include "replay/random.h"
#include "sound/media.h"
#include "surface/form1.h"
#include "surface/platform.h"

namespace vorla {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(GameRandom& random) : random_(random) {}
    double clock = 43200;  // seconds since midnight; only the frame-rate label reads it
    std::string appPath = ".";
    double Timer() override { return clock; }
    float Rnd() override { return random_.next(); }
    void Randomize() override {}
    void DoEvents() override {}
    void MsgBox(const std::string&) override {}
    [[noreturn]] void End(int status) override { throw ProgramEnd{status}; }
    std::string AppPath() override { return appPath; }
    std::string Now() override { return "2000-01-01 12:00:00"; }
    double Elapsed() override { return clock; }

private:
    GameRandom& random_;
};

class SilentMedia : public Media {
public:
    void send(const std::string&) override {}
};

// Pictures, the heroines' names and the pools, with the big stars and the
// sheep hidden, as Form_Load leaves them.
void prepareHeadlessGame(Game& game);

// A whole headless game, ready to start.
struct HeadlessGame {
    Form1 form;
    GameRandom random;
    HeadlessPlatform platform{random};
    SilentMedia media;
    Game game{form, platform, media};
    HeadlessGame() { prepareHeadlessGame(game); }
};

}  // namespace vorla
