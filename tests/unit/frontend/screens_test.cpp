// Screen changes, the splash hand-over and the main-menu sway.
#include <gtest/gtest.h>

#include "gameplay/game.h"
#include "records/md5.h"
#include "support/fakes.h"

namespace vorla {
namespace {

// game is declared after form, platform and media, and members are built in declaration order, so
// those three already exist when Game is handed them.
struct ScreensTest : ::testing::Test {
    test::TempDir data;  // the record screen reads its own empty ledger here
    Form1 form;
    test::FakePlatform platform;
    test::RecordingMedia media;
    Game game{form, platform, media};

    void SetUp() override {
        // The app path and the md5 engine are set before any test shows a screen.
        platform.appPath = data.path();
        game.md5Engine = std::make_unique<md5>();
    }
};

TEST_F(ScreensTest, ShowActivityPlacesOnePanelAndResetsTheMenu) {
    // Every piece of menu state is moved off its rest value and every screen is made visible, so
    // each reset and each hide checked below can be seen.
    form.main_menu[3].Left = 1234;
    game.menuSlideTicks = 77;
    game.menuPhaseTicks = 12;
    game.menuSlideDirection = "Right";
    for (PictureBox* p : form.screens()) p->Visible = true;

    const double guardLeft = form.bulletGuard.Left, guardTop = form.bulletGuard.Top;
    for (PictureBox* target : form.screens()) {
        // Width and height are recorded before each screen is shown, because showactivity may move
        // a screen but must not resize it.
        const double w = target->Width, h = target->Height;
        game.showactivity(*target);
        for (PictureBox* p : form.screens()) EXPECT_EQ(p->Visible, p == target) << p->name;
        EXPECT_EQ(game.activeScreen, target->name);
        bool side = target == &form.Panelbox;
        // The side panel is placed at (6240, 120) and every other screen at the origin.
        EXPECT_EQ(target->Left, side ? 6240 : 0) << target->name;
        EXPECT_EQ(target->Top, side ? 120 : 0) << target->name;
        EXPECT_EQ(target->Width, w);
        EXPECT_EQ(target->Height, h);
        for (const Label& entry : form.main_menu) EXPECT_EQ(entry.Left, 6960);
        EXPECT_EQ(game.menuSlideTicks, 0);
        EXPECT_EQ(game.menuPhaseTicks, 0);
        EXPECT_EQ(game.menuSlideDirection, "Left");
        // The strip under the field is never moved or hidden.
        EXPECT_TRUE(form.bulletGuard.Visible);
        EXPECT_EQ(form.bulletGuard.Left, guardLeft);
        EXPECT_EQ(form.bulletGuard.Top, guardTop);
    }
}

TEST_F(ScreensTest, SplashHandsOverAfterExactlyFourEvents) {
    const std::string caption = form.loadingLabel.Caption;
    // Each of the first three events adds one dot to the loading caption, while no screen is
    // active and Timer4 keeps running.
    for (int event = 1; event <= 3; ++event) {
        game.Timer4_Timer();
        EXPECT_EQ(form.Splashbox.Left, 0);
        EXPECT_EQ(form.Splashbox.Top, 0);
        EXPECT_EQ(form.loadingLabel.Caption, caption + std::string(event, '.'));
        EXPECT_EQ(game.activeScreen, "");
        EXPECT_TRUE(form.Timer4.Enabled);
    }
    // The fourth event adds a fourth dot, switches to the main menu, hides the splash and stops
    // Timer4.
    game.Timer4_Timer();
    EXPECT_EQ(form.loadingLabel.Caption, caption + "....");
    EXPECT_EQ(game.activeScreen, "Mainbox");
    EXPECT_TRUE(form.Mainbox.Visible);
    EXPECT_FALSE(form.Splashbox.Visible);
    EXPECT_FALSE(form.Timer4.Enabled);
}

TEST_F(ScreensTest, MenuSwayStaysWithinItsBoundsWithAPeriodOf82) {
    game.showactivity(form.Mainbox);
    std::vector<std::array<double, 6>> history;
    // 328 events cover four periods of 82, and history[e − 1] holds the lefts after event e.
    for (int event = 1; event <= 82 * 4; ++event) {
        game.Timer3_Timer();
        std::array<double, 6> lefts;
        for (int i = 0; i < 6; ++i) {
            lefts[i] = form.main_menu[i].Left;
            // Each entry swings over 1400, which is forty steps of 35, within a band that sits 175
            // further right for each later entry.
            EXPECT_GE(lefts[i], 5560 + 175 * i) << "entry " << i << " event " << event;
            EXPECT_LE(lefts[i], 6960 + 175 * i) << "entry " << i << " event " << event;
        }
        history.push_back(lefts);
    }
    // Entry i first moves at event 5i + 1; entry 5's first sweep is 15 steps.
    for (int i = 0; i < 6; ++i) {
        // history[5i] is event 5i + 1, when entry i has taken its first step of 35; one event
        // earlier it still stands at 6960.
        EXPECT_EQ(history[5 * i][i], 6960 - 35) << i;
        if (i > 0) {
            EXPECT_EQ(history[5 * i - 1][i], 6960) << i;
        }
    }
    // Entry 5 starts at event 26, so by event 40 it has taken 15 steps: 6960 − 15 × 35 = 6435,
    // which is also 5560 + 5 × 175.
    EXPECT_EQ(history[39][5], 6435);
    // After 40 events the entries form the diagonal; then the swing repeats.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(history[39][i], 5560 + 175 * i);
    EXPECT_EQ(history[40], history[39]);  // the turning event moves nothing
    // By event 81 all the entries have moved back together by 40 steps, entry 0 from 5560 to 6960
    // and entry 5 from 6435 to 7835.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(history[80][i], 6960 + 175 * i);
    // From the turn onward, every state comes back exactly 82 events later.
    for (size_t e = 40; e + 82 < history.size(); ++e) EXPECT_EQ(history[e], history[e + 82]) << e;
}

TEST_F(ScreensTest, SwayCountsOnOtherScreensButMovesNothing) {
    game.showactivity(form.Panelbox);
    for (int event = 0; event < 100; ++event) game.Timer3_Timer();
    // Timer3 still counts ticks away from the main menu, yet the labels stay where they rest.
    EXPECT_EQ(game.menuSlideTicks, 100);
    for (const Label& entry : form.main_menu) EXPECT_EQ(entry.Left, 6960);
    // Coming back restarts the fan-out: entry 1 waits five events again.
    game.showactivity(form.Mainbox);
    for (int event = 0; event < 5; ++event) game.Timer3_Timer();
    // showactivity zeroes the counts, so after five events entry 0 has taken five steps, while
    // entry 1, whose first step comes at event 6, has not moved.
    EXPECT_EQ(form.main_menu[0].Left, 6960 - 5 * 35);
    EXPECT_EQ(form.main_menu[1].Left, 6960);
}

}  // namespace
}  // namespace vorla
