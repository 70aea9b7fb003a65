// Watching a replay: the frame timer sets the pace, Z fast-forwards, the
// player's own keys do not reach the game, Esc ends the playback and then the
// program (or goes back to the record screen); nothing is kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "replay/format.h"
#include "replay/store.h"
#include "support/replay_rig.h"

namespace vorla::test {
namespace {

struct ViewerTest : ::testing::Test {
    TempDir dir;
    RecordingRig rig{dir.path()};
    std::string path;
    ReplayFile recorded;

    ViewerTest() {
        Bot(31).play(rig, 1, 2);
        path = rig.replays.recorder().lastWrittenPath();
        recorded = rig.replays.recorder().lastReplay();
        rig.replays.keyUp(vk::Escape, 0);  // back to the main menu
    }
    // Frame timer events until the game-over screen is up; how many it took.
    long frames(long limit = 200000) {
        long n = 0;
        while (rig.game.activeScreen != "gameoverbox" && n < limit) {
            rig.replays.timer(0);
            if (rig.form.Timer2.Enabled) rig.replays.timer(1);  // ignored: blinks are recorded
            ++n;
        }
        return n;
    }
    void press(int key) {
        rig.replays.keyDown(key, 0);
        rig.replays.keyUp(key, 0);
    }
};

TEST_F(ViewerTest, PlaysTheGameAtOneTickPerFrameAndKeepsNothing) {
    std::string error;
    ASSERT_TRUE(rig.replays.watch(path, true, &error)) << error;
    EXPECT_EQ(rig.game.activeScreen, "Panelbox");
    // The player's keys in the middle change nothing.
    for (int i = 0; i < 30; ++i) rig.replays.timer(0);
    press(vk::Left);
    press(vk::X);
    const long n = 30 + frames();
    EXPECT_NEAR(double(n), double(recorded.ticks), 2.0);
    EXPECT_EQ(rig.form.showscore.Caption, std::to_string(recorded.score));
    EXPECT_EQ(rig.game.finalScore(), recorded.score);
    EXPECT_EQ(rig.ranking->urls.size(), 1u);
    const std::string ledger = readFile(dir.path() + "/Score.dat");
    EXPECT_EQ(std::count(ledger.begin(), ledger.end(), '\n'), 1);
    EXPECT_EQ(rig.replays.recorder().lastWrittenPath(), path);
    // Esc on the game-over screen ends the program, with status 0.
    rig.replays.keyDown(vk::Escape, 0);
    try {
        rig.replays.keyUp(vk::Escape, 0);
        FAIL() << "the program did not end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
}

TEST_F(ViewerTest, HoldingZFastForwardsFourTimes) {
    ASSERT_TRUE(rig.replays.watch(path, true, nullptr));
    rig.replays.keyDown(vk::Z, 0);
    const long n = frames();
    EXPECT_NEAR(double(n), double(recorded.ticks) / 4, 2.0);
    EXPECT_EQ(rig.form.showscore.Caption, std::to_string(recorded.score));
}

TEST_F(ViewerTest, EscEndsThePlaybackOnTheRecordedResult) {
    ASSERT_TRUE(rig.replays.watch(path, true, nullptr));
    for (int i = 0; i < 50; ++i) rig.replays.timer(0);
    rig.replays.keyDown(vk::Escape, 0);
    EXPECT_EQ(rig.game.activeScreen, "gameoverbox");
    EXPECT_EQ(rig.form.showscore.Caption, std::to_string(recorded.score));
    EXPECT_EQ(rig.form.showsheep_final.Caption, std::to_string(recorded.sheep));
    EXPECT_FALSE(rig.form.Timer1.Enabled);
    // Held, the keyboard repeats that Esc; letting go of it does not leave the
    // screen at once.
    rig.replays.keyDown(vk::Escape, 0);
    rig.replays.keyDown(vk::Escape, 0);
    rig.replays.keyUp(vk::Escape, 0);
    EXPECT_EQ(rig.game.activeScreen, "gameoverbox");
    EXPECT_THROW(press(vk::Escape), ProgramEnd);
    EXPECT_EQ(rig.ranking->urls.size(), 1u);
}

TEST_F(ViewerTest, FromTheRecordScreenItGoesBackThereAndRecordingGoesOn) {
    Bot(33).play(rig, 0, 2);
    const ReplayFile second = rig.replays.recorder().lastReplay();
    rig.replays.keyUp(vk::Escape, 0);
    rig.game.showactivity(rig.form.recordbox);
    press(vk::Down);
    press(vk::Z);  // the second listed game
    ASSERT_TRUE(rig.replays.watching());
    EXPECT_EQ(rig.game.activeScreen, "Panelbox");
    EXPECT_EQ(rig.game.difficulty, 0);
    EXPECT_TRUE(rig.game.isPelora());
    frames();
    EXPECT_EQ(rig.form.showscore.Caption, std::to_string(second.score));
    press(vk::Escape);
    EXPECT_EQ(rig.game.activeScreen, "recordbox");
    EXPECT_EQ(rig.game.records.highlight(), 1);
    EXPECT_FALSE(rig.replays.watching());
    // The next game played is recorded as usual.
    Bot(32).play(rig, 0, 1);
    EXPECT_NE(rig.replays.recorder().lastWrittenPath(), path);
    EXPECT_FALSE(rig.replays.recorder().lastWrittenPath().empty());
}

TEST_F(ViewerTest, AReplayThatPlaysOutDifferentlySaysSoAtItsEnd) {
    // The same replay watched to its end, and cut short: nothing to say.
    ASSERT_TRUE(rig.replays.watch(path, true, nullptr));
    frames();
    ASSERT_TRUE(rig.replays.viewer()->finished());
    EXPECT_EQ(rig.replays.viewer()->divergedAt(), -1);
    ASSERT_TRUE(rig.replays.watch(path, true, nullptr));
    for (int i = 0; i < 50; ++i) rig.replays.timer(0);
    rig.replays.keyDown(vk::Escape, 0);
    EXPECT_EQ(rig.replays.viewer()->divergedAt(), -1);
    EXPECT_EQ(rig.errors.str(), "");

    // Played on a build that computes otherwise, the result or a state
    // checkpoint stops matching: the result shown is still the recorded one,
    // and the watcher is told where it parted.
    struct Case {
        const char* what;
        void (*change)(ReplayFile&);
        bool atTheEnd;
    };
    const Case cases[] = {
        {"another score", [](ReplayFile& r) { r.score += 10; }, true},
        {"another state", [](ReplayFile& r) { r.digests.at(r.digests.size() / 2) ^= 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayFile other = recorded;
        ASSERT_FALSE(other.digests.empty());
        c.change(other);
        const std::string otherPath = dir.write("other.vrp", encodeReplay(other));
        rig.errors.str("");
        ASSERT_TRUE(rig.replays.watch(otherPath, true, nullptr));
        frames();
        EXPECT_EQ(rig.form.showscore.Caption, std::to_string(other.score));
        const long long tick = rig.replays.viewer()->divergedAt();
        if (c.atTheEnd)
            EXPECT_EQ(tick, recorded.ticks);
        else
            EXPECT_TRUE(tick > 0 && tick < recorded.ticks) << tick;
        EXPECT_EQ(rig.errors.str(), "Vorla: this replay played out differently here from tick " + std::to_string(tick) +
                                        " on; the result shown is the recorded one\n");
        // Said once, not again on every frame of the game-over screen.
        for (int i = 0; i < 20; ++i) rig.replays.timer(0);
        const std::string said = rig.errors.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    }
}

TEST_F(ViewerTest, AGameWithoutAReplayIsNotWatched) {
    ASSERT_EQ(::unlink(path.c_str()), 0);
    rig.game.showactivity(rig.form.recordbox);
    press(vk::Z);
    EXPECT_FALSE(rig.replays.watching());
    EXPECT_EQ(rig.game.activeScreen, "recordbox");
    std::string error;
    EXPECT_FALSE(rig.replays.watch(path, true, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace vorla::test
