// Where and when a finished game's replay is written, what it holds, and what
// happens when it cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "records/ledger.h"
#include "replay/format.h"
#include "replay/store.h"
#include "support/replay_rig.h"

namespace vorla::test {
namespace {

// A ranking request that notes the replay of the game it reports, as the disk
// holds it when the request goes out.
struct ReplayWatchingRequest : RecordingRequest {
    // Both paths are set by the test before the request is handed to the game, and Open reads them
    // when the request goes out.
    std::string ledger, folder;
    // Empty until Open runs; after that it holds whatever findReplayFor reported for the ledger's
    // first line at that moment.
    std::optional<std::string> replayAtOpen;
    // The base Open runs first, so the URL is still recorded; the disk is then read at the moment
    // the request opens, not after the game finishes.
    void Open(const std::string& m, const std::string& url, bool a) override {
        RecordingRequest::Open(m, url, a);
        const std::string line = readFile(ledger);
        // Takes the ledger text up to the first CRLF; if there is no CRLF, substr(0, npos) keeps
        // the whole text.
        replayAtOpen = findReplayFor(folder, line.substr(0, line.find("\r\n")));
    }
};

TEST(ReplayRecorderTest, TheReplayIsOnDiskBeforeTheRankingRequestAndMatchesTheLedger) {
    TempDir dir;
    RecordingRig rig(dir.path());
    // The game takes ownership of the request; the raw pointer is kept so its notes can be read
    // after play, and stays valid while rig.game holds it.
    auto request = std::make_unique<ReplayWatchingRequest>();
    ReplayWatchingRequest* r = request.get();
    r->folder = dir.path() + "/replays";
    r->ledger = dir.path() + "/Score.dat";
    rig.game.webRequest = std::move(request);
    rig.platform.clock = 0;
    // The kept replay's start is checked below as difficulty 2 and character 2, matching the two
    // arguments given here.
    Bot(5).play(rig, 2, 2);
    ASSERT_EQ(rig.game.activeScreen, "gameoverbox");

    const std::string ledger = readFile(dir.path() + "/Score.dat");
    const std::string line = ledger.substr(0, ledger.find("\r\n"));
    const ReplayFile& kept = rig.replays.recorder().lastReplay();
    EXPECT_EQ(kept.ledgerLine, line);
    ASSERT_EQ(r->urls.size(), 1u);
    // The replay must already be found when the ranking request opens, and it must be the same
    // file the recorder reports writing.
    ASSERT_TRUE(r->replayAtOpen.has_value());
    EXPECT_EQ(*r->replayAtOpen, rig.replays.recorder().lastWrittenPath());
    // The same time text goes into the replay and into the request.
    std::string sent = kept.time;
    // Percent-encodes the time as the URL holds it: the one space becomes %20 and each colon
    // becomes %3A, so "2026-03-04 05:06:07" becomes "2026-03-04%2005%3A06%3A07".
    sent.replace(sent.find(' '), 1, "%20");
    while (sent.find(':') != std::string::npos) sent.replace(sent.find(':'), 1, "%3A");
    // The & on both sides means the whole time value must match, not just its prefix.
    EXPECT_NE(r->urls[0].find("&time=" + sent + "&"), std::string::npos) << r->urls[0];
    EXPECT_EQ(kept.playerName, "Bot");
    EXPECT_EQ(kept.start.difficulty, 2);
    EXPECT_EQ(kept.start.character, 2);
    EXPECT_EQ(kept.gameVersion, kGameVersion);
    EXPECT_EQ(std::to_string(kept.score), rig.form.showscore.Caption);

    const std::string path = rig.replays.recorder().lastWrittenPath();
    EXPECT_EQ(path, dir.path() + "/replays/" + replayFileName(kept.time, kept.score));
    EXPECT_EQ(findReplayFor(dir.path() + "/replays", line), path);
    EXPECT_EQ(rig.game.hooks->keptReplayPath(), path);

    // Looked through newest first, a pipe or a folder named like a later
    // replay is passed over, not waited on.
    ASSERT_EQ(::mkfifo((dir.path() + "/replays/99999999-999999-1.vrp").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((dir.path() + "/replays/99999999-999998-1.vrp").c_str(), 0755), 0);
    EXPECT_EQ(findReplayFor(dir.path() + "/replays", line), path);
}

TEST(ReplayRecorderTest, AReplayThatCannotBeWrittenIsReportedAndTheGameGoesOn) {
    TempDir dir;
    RecordingRig rig(dir.path());
    // A plain file sits where the replays folder would go, so the replay cannot be written there.
    writeFile(dir.path() + "/replays", "a file where the folder should be");
    Bot(3).play(rig, 0, 1);
    EXPECT_EQ(rig.game.activeScreen, "gameoverbox");
    EXPECT_EQ(rig.ranking->urls.size(), 1u);
    EXPECT_FALSE(readFile(dir.path() + "/Score.dat").empty());
    // An empty path from the recorder and from the hooks is how a failed write shows.
    EXPECT_TRUE(rig.replays.recorder().lastWrittenPath().empty());
    EXPECT_TRUE(rig.game.hooks->keptReplayPath().empty());
    EXPECT_NE(rig.errors.str().find("replay of this game was not saved"), std::string::npos) << rig.errors.str();
    // The first newline is the last character, so the error is exactly one line.
    EXPECT_EQ(rig.errors.str().find('\n'), rig.errors.str().size() - 1);
    EXPECT_TRUE(rig.platform.AppPath() == dir.path());
}

TEST(ReplayStoreTest, NamesAreDateTimeAndScoreAndNeverReplaceAnother) {
    TempDir dir;
    ReplayFile r;
    r.start.character = 1;
    r.time = "2026-03-04 05:06:07";
    r.score = 12345;
    const std::string folder = dir.path() + "/replays";
    std::string error;
    // The name is the time's digits as YYYYMMDD-HHMMSS followed by the score: "2026-03-04
    // 05:06:07" with 12345 gives 20260304-050607-12345.vrp.
    EXPECT_EQ(writeReplayFile(folder, r, &error), folder + "/20260304-050607-12345.vrp") << error;
    r.playerName = "second";
    // Same time and score again: the second file gets a -2 suffix instead of overwriting the
    // first.
    EXPECT_EQ(writeReplayFile(folder, r, &error), folder + "/20260304-050607-12345-2.vrp") << error;
    // The first file still has an empty player name, so the second write did not replace it.
    EXPECT_EQ(parseReplay(readFile(folder + "/20260304-050607-12345.vrp"))->playerName, "");
    EXPECT_EQ(parseReplay(readFile(folder + "/20260304-050607-12345-2.vrp"))->playerName, "second");
    // No temporary file is left behind.
    EXPECT_TRUE(readFile(folder + "/.20260304-050607-12345.vrp.tmp").empty());
}

TEST(ReplayFormatTest, ATenMinuteGameIsWellUnder64KB) {
    // A busy player: a key down or up every few ticks for 60,000 ticks.
    ReplayFile r;
    r.start.character = 2;
    const int keys[] = {vk::Left, vk::Right, vk::Up, vk::Down, vk::Z, vk::X, vk::Shift, vk::Escape};
    // Each pass adds a run of 3 to 11 ticks and one key event. Runs average 7 ticks, so about
    // 8,600 passes reach 60,000 ticks.
    for (int i = 0; r.ticks < 60000; ++i) {
        const int run = 3 + i % 9;
        r.events.push_back({ReplayEvent::Ticks, run, 0, 0});
        r.ticks += run;
        // Even passes press and odd passes release, cycling through the eight keys; the last field
        // is 1 on every third pass.
        r.events.push_back({i % 2 ? ReplayEvent::KeyUp : ReplayEvent::KeyDown, 1, keys[i % 8], i % 3 ? 0 : 1});
        if (i % 50 == 0) r.events.push_back({ReplayEvent::Blink, 1, 0, 0});
    }
    // One digest slot per digest the tick count calls for, all set to the same value, since only
    // size and round-tripping are checked.
    r.digests.assign(size_t(replayDigestCount(r.ticks)), 0xDEADBEEF);
    const std::string bytes = encodeReplay(r);
    // The bound used is 40 KB, tighter than the 64 KB in the test's name.
    EXPECT_LT(bytes.size(), 40u * 1024) << bytes.size();
    // Decoding must give back exactly the events, digests and tick count that were encoded.
    const auto back = parseReplay(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->events, r.events);
    EXPECT_EQ(back->digests, r.digests);
    EXPECT_EQ(back->ticks, r.ticks);
}

}  // namespace
}  // namespace vorla::test
