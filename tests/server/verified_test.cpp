// Verified scores on the real server, SQLite and PostgreSQL: a recorded game's
// ranking GET, then its replay; the game's own verifier decides the mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "records/md5.h"
#include "records/ranking.h"
#include "replay/fingerprint.h"
#include "replay/format.h"
#include "server/database.h"
#include "server/rank_process.h"
#include "server/store.h"
#include "support/replay_rig.h"

namespace vorla::rank {
namespace {

// One game played by the test bot and recorded as the real program records it.
const ReplayFile& recorded() {
    static const ReplayFile replay = [] {
        test::TempDir dir;
        test::RecordingRig rig(dir.path());
        rig.game.playerName = "羊 & Bot";
        test::Bot(21).play(rig, 2, 2);
        return rig.replays.recorder().lastReplay();
    }();
    return replay;
}

using test::rankingTarget;

class VerifiedTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        url_ = test::freshDatabaseUrl(GetParam(), dir_);
        if (url_.empty()) GTEST_SKIP() << "PostgreSQL is not installed: " << test::PostgresCluster::instance().skipReason();
        server_ = std::make_unique<test::RankProcess>(url_);
        db_ = openDatabase(url_, 1);
        store_ = std::make_unique<RankStore>(*db_);
    }
    test::TempDir dir_;
    std::string url_;
    std::unique_ptr<test::RankProcess> server_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<RankStore> store_;
};

TEST_P(VerifiedTest, ReplayOfTheGameMarksItVerified) {
    const ReplayFile& r = recorded();
    ASSERT_GT(r.ticks, 0);
    const std::string file = encodeReplay(r);
    ASSERT_EQ(test::httpGet(server_->port(), rankingTarget(r)).status, 200);

    const test::Reply answer = test::uploadReplay(server_->port(), file);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.contentType, "application/json; charset=utf-8");
    EXPECT_NE(answer.body.find("\"status\":\"reproduced\""), std::string::npos) << answer.body;
    EXPECT_NE(answer.body.find("\"ok\":true"), std::string::npos) << answer.body;

    const auto games = store_->playerGames(r.playerName, 10);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_TRUE(games[0].verified);
    EXPECT_EQ(test::httpGet(server_->port(), "/replays/" + std::to_string(games[0].replayId) + ".vrp").body, file);
    const std::string page = test::httpGet(server_->port(), "/?difficulty=" + difficultyName(r.start.difficulty)).body;
    EXPECT_NE(page.find("data-verified=\"1\""), std::string::npos);

    // Nothing left for the same file to verify.
    EXPECT_EQ(test::uploadReplay(server_->port(), file).status, 409);
}

TEST_P(VerifiedTest, ReplayThatDoesNotReproduceIsRefused) {
    ReplayFile forged = recorded();
    forged.score += 100000;  // claims more than its events make
    ASSERT_EQ(test::httpGet(server_->port(), rankingTarget(forged)).status, 200);
    const test::Reply answer = test::uploadReplay(server_->port(), encodeReplay(forged));
    EXPECT_EQ(answer.status, 422) << answer.body;
    EXPECT_NE(answer.body.find("\"status\":\"mismatch\""), std::string::npos) << answer.body;
    EXPECT_FALSE(store_->playerGames(forged.playerName, 10).at(0).verified);

    const test::Reply garbage = test::uploadReplay(server_->port(), "VRPL and then nonsense");
    EXPECT_EQ(garbage.status, 400) << garbage.body;
    EXPECT_NE(garbage.body.find("\"status\":\"invalid\""), std::string::npos) << garbage.body;
}

TEST_P(VerifiedTest, ReplayWithoutItsRankingGetIsNotStored) {
    const test::Reply answer = test::uploadReplay(server_->port(), encodeReplay(recorded()));
    EXPECT_EQ(answer.status, 409) << answer.body;
    EXPECT_TRUE(db_->query("SELECT id FROM replays").empty());
}

TEST_P(VerifiedTest, ReplaysStillVerifyAfterTheProgramFileWasReplaced) {
    // A rebuild replaces the file of a server that keeps running: its
    // verifier children must still find the program they belong to.
    server_.reset();
    test::TempDir bin;
    const std::string program = bin.path() + "/vorla-rank";
    ASSERT_EQ(std::system(("cp '" VORLA_RANK_BIN "' '" + program + "'").c_str()), 0);
    test::RankProcess server(url_, {}, program);
    ASSERT_EQ(std::remove(program.c_str()), 0);
    const ReplayFile& r = recorded();
    ASSERT_EQ(test::httpGet(server.port(), rankingTarget(r)).status, 200);
    const test::Reply answer = test::uploadReplay(server.port(), encodeReplay(r));
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(store_->playerGames(r.playerName, 10).at(0).verified);
}

TEST_P(VerifiedTest, AGameIsVerifiedForOneSubmissionOnly) {
    const ReplayFile& r = recorded();
    ASSERT_EQ(test::httpGet(server_->port(), rankingTarget(r)).status, 200);
    ASSERT_EQ(test::uploadReplay(server_->port(), encodeReplay(r)).status, 200);

    // Someone else's name and ranking GET on the same game.
    ReplayFile renamed = r;
    renamed.playerName = "Mallory";
    // Another spelling of the same events (a run of ticks cut in two) and a
    // start that differs only in the sprite count change nothing.
    auto run = std::find_if(renamed.events.begin(), renamed.events.end(),
                            [](const ReplayEvent& e) { return e.kind == ReplayEvent::Ticks && e.count >= 2; });
    ASSERT_NE(run, renamed.events.end());
    ReplayEvent piece = *run;
    piece.count = 1;
    run->count -= 1;
    renamed.events.insert(run, piece);
    renamed.start.carried.animTicks += 15;
    ASSERT_EQ(test::httpGet(server_->port(), rankingTarget(renamed)).status, 200);
    const test::Reply stolen = test::uploadReplay(server_->port(), encodeReplay(renamed));
    EXPECT_EQ(stolen.status, 409) << stolen.body;
    EXPECT_NE(stolen.body.find("\"status\":\"duplicate\""), std::string::npos) << stolen.body;
    EXPECT_FALSE(store_->playerGames("Mallory", 10).at(0).verified);

    // The same GET once the duplicate window is over stores a second copy;
    // the replay sent again does not verify it.
    Submission again;
    again.name = r.playerName;
    again.score = r.score;
    again.scoreText = std::to_string(r.score);
    again.time = r.time;
    again.difficulty = difficultyName(r.start.difficulty);
    again.character = characterName(r.start.character);
    again.sheep = r.sheep;
    const Added copy = store_->add(again, "127.0.0.1", std::time(nullptr) + kDuplicateWindowSeconds + 60);
    ASSERT_FALSE(copy.duplicate);
    const test::Reply resent = test::uploadReplay(server_->port(), encodeReplay(r));
    EXPECT_EQ(resent.status, 409) << resent.body;
    EXPECT_FALSE(store_->find(copy.id)->verified);
    EXPECT_EQ(db_->query("SELECT id FROM replays").size(), 1u);
}

TEST_P(VerifiedTest, ReplaysVerifiedBeforeFingerprintsWereKeptGetThemAtStart) {
    // As an older server left it: the game verified, its fingerprints not kept.
    const ReplayFile& r = recorded();
    ASSERT_EQ(test::httpGet(server_->port(), rankingTarget(r)).status, 200);
    const long long id = store_->playerGames(r.playerName, 10).at(0).id;
    ASSERT_TRUE(store_->attachReplay(id, encodeReplay(r), r.ticks, "{}", 1));
    EXPECT_EQ(store_->fingerprintOlderReplays(), 1);
    EXPECT_EQ(store_->fingerprintOlderReplays(), 0);

    ReplayFile renamed = r;
    renamed.playerName = "Mallory";
    ASSERT_EQ(test::httpGet(server_->port(), rankingTarget(renamed)).status, 200);
    const test::Reply stolen = test::uploadReplay(server_->port(), encodeReplay(renamed));
    EXPECT_EQ(stolen.status, 409) << stolen.body;
}

TEST_P(VerifiedTest, AnUploadRetriedAfterAFailureStillVerifiesItsOwnGame) {
    // The fingerprints were claimed, then the server failed before the mark.
    const ReplayFile& r = recorded();
    ASSERT_EQ(test::httpGet(server_->port(), rankingTarget(r)).status, 200);
    const long long id = store_->playerGames(r.playerName, 10).at(0).id;
    const auto prints = replayFingerprints(encodeReplay(r));
    ASSERT_EQ(prints.size(), 2u);
    ASSERT_TRUE(store_->claimReplay(prints, id, 1));
    const test::Reply retried = test::uploadReplay(server_->port(), encodeReplay(r));
    EXPECT_EQ(retried.status, 200) << retried.body;
    EXPECT_TRUE(store_->find(id)->verified);
    EXPECT_FALSE(store_->claimReplay(prints, id + 1000, 2));
}

TEST_P(VerifiedTest, AStartNoRealGameLeavesIsRefused) {
    ReplayFile forged = recorded();
    forged.start.enemyLeft = forged.start.enemyTop = 9.9e6;  // out of reach of every bullet and shot
    ASSERT_EQ(test::httpGet(server_->port(), rankingTarget(forged)).status, 200);
    const test::Reply answer = test::uploadReplay(server_->port(), encodeReplay(forged));
    EXPECT_EQ(answer.status, 422) << answer.body;
    EXPECT_NE(answer.body.find("unreachable_start"), std::string::npos) << answer.body;
    EXPECT_FALSE(store_->playerGames(forged.playerName, 10).at(0).verified);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, VerifiedTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, VerifiedTest, ::testing::Values("postgresql"));

}  // namespace
}  // namespace vorla::rank
