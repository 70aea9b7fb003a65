// Whole games played from the keyboard, headless, to their end.
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

using WholeGameTest = GameTest;

// Each heroine plays at difficulties 0 and 3 with Z held until the lives run out.
TEST_F(WholeGameTest, EachHeroinePlaysToTheGameOver) {
    for (int character : {1, 2}) {
        for (int difficulty : {0, 3}) {
            SCOPED_TRACE(testing::Message() << character << "/" << difficulty);
            start(difficulty, character);
            ASSERT_EQ(game.activeScreen, "Panelbox");
            game.Form_KeyDown(vk::Z, 0);
            long long lastScore = 0;
            int n = 0;
            // Sway left and right, bomb now and then, until the lives run out.
            while (form.Timer1.Enabled && n < 200000) {
                // In each 120-tick cycle she moves left for 60 ticks and right for 60, and a card
                // is tried every 700 ticks.
                if (n % 120 == 0) game.Form_KeyDown(vk::Left, 0);
                if (n % 120 == 60) {
                    game.Form_KeyUp(vk::Left, 0);
                    game.Form_KeyDown(vk::Right, 0);
                }
                if (n % 120 == 119) game.Form_KeyUp(vk::Right, 0);
                if (n % 700 == 0) game.Form_KeyDown(vk::X, 0);
                // Timer2 runs on every 7th tick, matching its 70 ms period against Timer1's 10 ms.
                if (n % 7 == 0 && form.Timer2.Enabled) game.Timer2_Timer();  // 70 ms vs 10 ms
                // The score is read before the tick that ends the game, so it must match the
                // caption shown afterwards.
                lastScore = game.finalScore();
                game.Timer1_Timer();
                ++n;
                // The 55 margin allows one of Pelora's steps past either edge, with the cover 405
                // wide.
                ASSERT_GE(form.playercover.Left, -55);
                ASSERT_LE(form.playercover.Left + 405, 6255 + 55);
            }
            // The 200000-tick cap stops a game that never ends from looping forever.
            ASSERT_FALSE(form.Timer1.Enabled) << "no end after " << n << " ticks";
            EXPECT_EQ(game.activeScreen, "gameoverbox");
            EXPECT_EQ(form.showscore.Caption, std::to_string(lastScore));
            EXPECT_GE(game.grazeCount, 1);
            for (int i = 1; i <= game.bulletCount; ++i) ASSERT_FALSE(bullet(i).Visible);
            game.Form_KeyUp(vk::Escape, 0);
            EXPECT_EQ(game.activeScreen, "Mainbox");
        }
    }
}

}  // namespace
}  // namespace vorla::test
