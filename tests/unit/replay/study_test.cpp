// Studying a replay: pausing, the five speeds and the 10 s jumps all land on
// exactly the game that watching it straight through shows at that tick.
#include <gtest/gtest.h>

#include <map>

#include "replay/state_digest.h"
#include "support/replay_rig.h"

namespace vorla::test {
namespace {

struct StudyTest : ::testing::Test {
    TempDir dir;
    RecordingRig rig{dir.path()};
    std::string path;
    ReplayFile recorded;
    // The state digest after each tick, watching at 1× with no other key.
    std::map<long long, std::uint32_t> straight;

    StudyTest() {
        Bot bot(31);
        bot.survivesFor = 4000;  // long enough for jumps both ways
        bot.play(rig, 1, 2);
        path = rig.replays.recorder().lastWrittenPath();
        recorded = rig.replays.recorder().lastReplay();
        rig.replays.keyUp(vk::Escape, 0);
        watch();
        while (!viewer().finished()) {
            rig.replays.timer(0);
            straight[viewer().playback().ticks()] = digest();
        }
        rig.replays.keyDown(vk::Escape, 0);
        rig.replays.keyUp(vk::Escape, 0);
    }
    void watch() {
        std::string error;
        ASSERT_TRUE(rig.replays.watch(path, false, &error)) << error;
    }
    ReplayViewer& viewer() { return *rig.replays.viewer(); }
    std::uint32_t digest() { return stateDigest(rig.game, rig.random); }
    void press(int key) {
        rig.replays.keyDown(key, 0);
        rig.replays.keyUp(key, 0);
    }
    // Frame timer events until the playback has reached the tick.
    void frameUntil(long long tick) {
        for (int n = 0; viewer().playback().ticks() < tick && !viewer().finished() && n < 100000; ++n)
            rig.replays.timer(0);
    }
};

TEST_F(StudyTest, EverySpeedLandsOnTheSameGame) {
    ASSERT_GT(recorded.ticks, 2000) << "the bot's game is too short to study";
    const long long target = 1600;  // a whole number of frames at every speed
    const struct {
        const char* what;
        const char* shown;   // the speed on the label
        int slower, faster;  // ← and → presses from 1×
        bool fast;           // Z held
        long long ticksPerFourFrames;
    } cases[] = {
        {"¼×", "¼×", 2, 0, false, 1}, {"½×", "½×", 1, 0, false, 2}, {"1×", "1×", 0, 0, false, 4},
        {"2×", "2×", 0, 1, false, 8}, {"4×", "4×", 0, 2, false, 16}, {"4× and Z", "4×", 0, 3, true, 64},
    };
    for (const auto& c : cases) {
        watch();
        for (int i = 0; i < c.slower; ++i) press(vk::Left);
        for (int i = 0; i < c.faster; ++i) press(vk::Right);  // past 4× stays at 4×
        if (c.fast) rig.replays.keyDown(vk::Z, 0);
        EXPECT_NE(viewer().label().Caption.find(c.shown), std::string::npos) << c.what;
        for (int i = 0; i < 4; ++i) rig.replays.timer(0);
        EXPECT_EQ(viewer().playback().ticks(), c.ticksPerFourFrames) << c.what;
        frameUntil(target);
        ASSERT_EQ(viewer().playback().ticks(), target) << c.what;
        EXPECT_EQ(digest(), straight.at(target)) << c.what;
        if (c.fast) rig.replays.keyUp(vk::Z, 0);
        press(vk::Escape);
        press(vk::Escape);
        EXPECT_EQ(rig.game.activeScreen, "recordbox") << c.what;
    }
}

TEST_F(StudyTest, JumpsBackAndForwardLandOnTheSameGame) {
    ASSERT_GT(recorded.ticks, 2600) << "the bot's game is too short to study";
    watch();
    frameUntil(300);
    press(vk::Down);  // 10 s on
    ASSERT_EQ(viewer().playback().ticks(), 1300);
    EXPECT_EQ(digest(), straight.at(1300));
    press(vk::Down);
    frameUntil(2500);
    press(vk::Up);  // 10 s back: played again from the start
    ASSERT_EQ(viewer().playback().ticks(), 1500);
    EXPECT_EQ(digest(), straight.at(1500));
    // Watching goes on from there as it would have.
    frameUntil(1800);
    EXPECT_EQ(digest(), straight.at(1800));
    press(vk::Up);
    press(vk::Up);  // before the start: the start
    ASSERT_EQ(viewer().playback().ticks(), 0);
    frameUntil(50);
    EXPECT_EQ(digest(), straight.at(50));
    // Forward past the end: the recorded result, as at the end of watching.
    for (long long t = 0; t <= recorded.ticks; t += ReplayViewer::kJumpTicks) press(vk::Down);
    EXPECT_TRUE(viewer().finished());
    EXPECT_EQ(rig.game.activeScreen, "gameoverbox");
    EXPECT_EQ(rig.game.finalScore(), recorded.score);
    EXPECT_EQ(rig.ranking->urls.size(), 1u);  // nothing was sent for the watched game
}

TEST_F(StudyTest, PauseHoldsTheGameAndTheLabelSaysWhatIsWatched) {
    watch();
    const Label& label = viewer().label();
    EXPECT_TRUE(label.Visible);
    for (const char* part : {"REPLAY", "Bot", "Normal", "Pelora", "1×"})
        EXPECT_NE(label.Caption.find(part), std::string::npos) << part;
    frameUntil(100);
    const std::uint32_t before = digest();
    rig.replays.keyDown(vk::Space, 0);
    rig.replays.keyDown(vk::Space, 0);  // the held key's repeat does not resume
    EXPECT_TRUE(viewer().paused());
    EXPECT_TRUE(viewer().hint().Visible);
    EXPECT_NE(label.Caption.find("暂停"), std::string::npos);
    for (int i = 0; i < 50; ++i) rig.replays.timer(0);
    EXPECT_EQ(viewer().playback().ticks(), 100);
    EXPECT_EQ(digest(), before);
    // A jump while paused moves and stays paused.
    press(vk::Down);
    EXPECT_EQ(viewer().playback().ticks(), 1100);
    EXPECT_EQ(digest(), straight.at(1100));
    rig.replays.keyUp(vk::Space, 0);
    press(vk::Space);
    EXPECT_FALSE(viewer().paused());
    EXPECT_FALSE(viewer().hint().Visible);
    rig.replays.timer(0);
    EXPECT_EQ(viewer().playback().ticks(), 1101);
    press(vk::Escape);
    EXPECT_FALSE(label.Visible);
}

}  // namespace
}  // namespace vorla::test
