// The running score in the side panel: off unless chosen, and the number it
// ends a game on is the game-over screen's score.
#include "frontend/score_panel.h"

#include <gtest/gtest.h>

#include "support/replay_rig.h"
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

TEST(ScorePanelTest, OffByDefaultAndTheDesignedPanelKeepsItsLook) {
    TempDir dir;
    RecordingRig rig(dir.path());
    ScorePanel panel(rig.game);
    EXPECT_FALSE(panel.shown());
    rig.start(0, 1);
    for (long n = 0; n < 50; ++n) {
        rig.frame(n);
        panel.update();
    }
    EXPECT_FALSE(panel.caption().Visible);
    EXPECT_FALSE(panel.value().Visible);
    EXPECT_EQ(panel.value().Caption, "");
    panel.setShown(true);
    EXPECT_TRUE(panel.value().Visible);
    EXPECT_EQ(panel.value().Caption, std::to_string(rig.game.finalScore()));
    // Inside the side panel, below everything designed there.
    const PictureBox& side = rig.form.Panelbox;
    EXPECT_LE(panel.value().Top + panel.value().Height, side.Height);
    EXPECT_LE(panel.value().Left + panel.value().Width, side.Width);
    for (const Control* c : side.children) {
        if (c != &panel.caption() && c != &panel.value() && c->Visible) {
            EXPECT_LE(c->Top + c->Height, panel.value().Top) << c->name;
        }
    }
}

TEST(ScorePanelTest, AWholeGameEndsOnTheGameOverScore) {
    for (int character : {1, 2}) {
        TempDir dir;
        RecordingRig rig(dir.path());
        ScorePanel panel(rig.game);
        panel.setShown(true);
        // Shooting all game and a card now and then, the panel brought up
        // to date after each tick as the window does.
        std::string shownInPlay;
        auto frame = [&](long n) {
            rig.frame(n);
            if (rig.game.activeScreen == "Panelbox") shownInPlay = panel.value().Caption;
            panel.update();
        };
        rig.start(0, character);
        rig.replays.keyDown(vk::Z, 0);
        long n = 0;
        while (rig.game.activeScreen == "Panelbox" && n < 200000) {
            if (n % 3000 == 2999) rig.replays.keyDown(vk::X, 0);
            frame(n++);
        }
        ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
        EXPECT_EQ(panel.value().Caption, rig.form.showscore.Caption);
        EXPECT_EQ(panel.value().Caption, std::to_string(rig.replays.recorder().lastReplay().score));
        EXPECT_LE(std::stoll(shownInPlay), std::stoll(panel.value().Caption));
    }
}

TEST(ScorePanelTest, TheTickThatEndsTheGameDoesNotMoveItPastTheResult) {
    TempDir dir;
    RecordingRig rig(dir.path());
    ScorePanel panel(rig.game);
    panel.setShown(true);
    rig.start(2, 1);
    rig.frame(0);
    panel.update();
    // Out of lives in the very tick that also defeats the enemy: the result
    // is taken first, the defeat counts after it.
    rig.game.lives = 0;
    rig.game.enemyHP = 0;
    rig.frame(1);
    panel.update();
    ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
    EXPECT_GT(rig.game.finalScore(), std::stoll(rig.form.showscore.Caption));
    EXPECT_EQ(panel.value().Caption, rig.form.showscore.Caption);
}

}  // namespace
}  // namespace vorla::test
