// A whole game on a headless window: the designed form, a scripted platform and
// recorded media, pools built as start-up builds them, pictures of the right size.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "gameplay/game.h"
#include "records/md5.h"
#include "support/fakes.h"

namespace vorla::test {

inline PictureRef pic(int w, int h) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->rgb.assign(size_t(w) * h * 3, 0);
    return p;
}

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
        game.enemyPictures = {nullptr, pic(51, 66), pic(51, 66)};
        game.sheepPictures = {nullptr, pic(32, 22), pic(32, 22)};
        game.taviFrames = {nullptr, pic(27, 52), pic(27, 52), pic(27, 52)};
        game.peloraFrames = {nullptr, pic(27, 52), pic(27, 52), pic(27, 52)};
        game.bigstarPictures = {nullptr, pic(48, 48), pic(48, 48), pic(48, 48)};
        game.taviCharacter.name = "Tavi";
        game.peloraCharacter.name = "Pelora";
        game.buildPools();
        // Start-up hides the big stars and the sheep that are visible as designed.
        for (Image& b : form.bigstar) b.Visible = false;
        for (Image& s : form.sheeps) s.Visible = false;
    }

    // What the character-select screen does before it starts a game.
    void start(int difficulty = 0, int character = 1) {
        game.difficulty = difficulty;
        game.characterIndex = character;
        game.currentCharacter = character == 1 ? &game.taviCharacter : &game.peloraCharacter;
        game.gamestart();
    }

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
