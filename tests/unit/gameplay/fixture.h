// A whole game on a headless window: the designed form, a scripted platform and
// recorded media, pools built as start-up builds them, pictures of the right size.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "gameplay/game.h"
#include "records/md5.h"
#include "support/fakes.h"
#include "support/game_rig.h"

namespace vorla::test {

class GameTest : public ::testing::Test {
protected:
    Form1 form;
    FakePlatform platform;
    RecordingMedia media;
    Game game{form, platform, media};
    TempDir dataDir;  // where a finished game's ledger line goes
    RecordingRequest* ranking = nullptr;

    GameTest() {
        platform.appPath = dataDir.path();
        game.md5Engine = std::make_unique<md5>();
        auto request = std::make_unique<RecordingRequest>();
        ranking = request.get();
        game.webRequest = std::move(request);
        prepareGame(game);
    }

    // What the character-select screen does before it starts a game.
    void start(int difficulty = 0, int character = 1) { startGame(game, difficulty, character); }

    Shape& bullet(int i) { return *game.bulletShapes[i]; }

    // A visible bullet whose centre is at (cx, cy), flying at (vx, vy).
    Shape& placeBullet(int i, double cx, double cy, double vx = 0, double vy = 0) {
        Shape& s = bullet(i);
        s.Visible = true;
        s.Move(cx - 110, cy - 110, 220, 220);
        game.bulletMotions[i].xspeed = vx;
        game.bulletMotions[i].yspeed = vy;
        return s;
    }

    // The hitbox centre, where a bullet hits.
    double hitX() const { return form.player.Left + form.player.Width / 2; }
    double hitY() const { return form.player.Top + form.player.Height / 2; }

    void ticks(int n) {
        for (int k = 0; k < n; ++k) game.Timer1_Timer();
    }
};

}  // namespace vorla::test
