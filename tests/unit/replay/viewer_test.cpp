// Watching a replay: the frame timer sets the pace, Z fast-forwards, the
// player's own keys do not reach the game, Esc ends the playback and then the
// program (or goes back to the record screen); nothing is kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "replay/format.h"
#include "replay/start_state.h"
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
    press(vk::X);
    press(vk::Shift);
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
    Bot(35).play(rig, 1, 2);
    rig.replays.keyUp(vk::Escape, 0);
    rig.game.showactivity(rig.form.recordbox);
    press(vk::Up);  // from the newest, the third, to the second listed game
    press(vk::Z);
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

// Two runs with the same games, one of which watches an earlier game between
// them: the next game starts, plays and ends the same in both.
TEST(WatchingTest, TheNextGameStartsAsIfNothingHadBeenWatched) {
    for (bool fromCommandLine : {false, true}) {
        SCOPED_TRACE(fromCommandLine ? "--replay" : "record screen");
        TempDir dirA, dirB;
        RecordingRig watched(dirA.path()), plain(dirB.path());
        std::string firstPath;
        for (RecordingRig* rig : {&watched, &plain}) {
            Bot(51, true).play(*rig, 3, 2);  // quits, leaving Pelora's things about
            if (rig == &watched) firstPath = rig->replays.recorder().lastWrittenPath();
            rig->replays.keyUp(vk::Escape, 0);
            Bot(52).play(*rig, 1, 1);
            rig->replays.keyUp(vk::Escape, 0);
        }
        const CarriedState before = captureCarried(watched.game);
        const double enemyLeft = watched.form.ploon.Left;
        ASSERT_FALSE(captureCarried(plain.game) == CarriedState{});

        watched.game.showactivity(watched.form.recordbox);
        ASSERT_TRUE(watched.replays.watch(firstPath, fromCommandLine, nullptr));
        while (watched.game.activeScreen != "gameoverbox") watched.replays.timer(0);
        watched.replays.keyDown(vk::Escape, 0);
        try {
            watched.replays.keyUp(vk::Escape, 0);
            EXPECT_FALSE(fromCommandLine) << "the program did not end";
        } catch (const ProgramEnd&) {
            EXPECT_TRUE(fromCommandLine);
        }
        EXPECT_TRUE(captureCarried(watched.game) == before);
        EXPECT_EQ(watched.form.ploon.Left, enemyLeft);
        if (fromCommandLine) continue;  // the program ends there

        watched.replays.keyUp(vk::Escape, 0);
        for (RecordingRig* rig : {&watched, &plain}) Bot(53).play(*rig, 2, 2);
        const ReplayFile& a = watched.replays.recorder().lastReplay();
        const ReplayFile& b = plain.replays.recorder().lastReplay();
        EXPECT_TRUE(a.start.carried == b.start.carried);
        EXPECT_EQ(a.start.enemyLeft, b.start.enemyLeft);
        EXPECT_EQ(a.start.enemyTop, b.start.enemyTop);
        EXPECT_EQ(a.start.bombGauge, b.start.bombGauge);
        EXPECT_EQ(a.start.seed, b.start.seed);
        EXPECT_EQ(a.digests, b.digests);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.ticks, b.ticks);
    }
}

TEST_F(ViewerTest, AReplayStartingWhereNoRealGameCanIsNotWatched) {
    ReplayFile forged = recorded;
    forged.start.enemyTop = 9.9e6;
    const std::string file = dir.path() + "/forged.vrp";
    std::ofstream(file, std::ios::binary) << encodeReplay(forged);
    std::string error;
    EXPECT_FALSE(rig.replays.watch(file, true, &error));
    EXPECT_NE(error.find("starts where no real game can"), std::string::npos) << error;
    EXPECT_FALSE(rig.replays.watching());
    EXPECT_NE(rig.game.activeScreen, "Panelbox");
    // Nor one downloaded from a ranking server.
    error.clear();
    EXPECT_FALSE(rig.replays.watchBytes(encodeReplay(forged), [] {}, &error));
    EXPECT_NE(error.find("starts where no real game can"), std::string::npos) << error;
    EXPECT_FALSE(rig.replays.watching());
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
