// The ranking's queries on both engines: the same statements must give the
// same answers on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "server/database.h"
#include "server/migrations.h"
#include "server/rank_process.h"
#include "server/store.h"

namespace vorla::rank {
namespace {

class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        url_ = test::freshDatabaseUrl(GetParam(), dir_);
        if (url_.empty()) GTEST_SKIP() << "PostgreSQL is not installed: " << test::PostgresCluster::instance().skipReason();
        db_ = openDatabase(url_, 2);
        ASSERT_EQ(migrate(*db_), int(migrations().size()));
        store_ = std::make_unique<RankStore>(*db_);
    }

    static Submission game(const std::string& name, long long score, const std::string& difficulty = "Normal",
                           const std::string& character = "Tavi") {
        Submission s;
        s.name = name;
        s.score = score;
        s.scoreText = std::to_string(score);
        s.time = "2026-12-12 10:00:00";
        s.difficulty = difficulty;
        s.character = character;
        s.sheep = 3;
        return s;
    }
    // Five Normal games (two tied, one of them Pelora's) and a Hard one, at `t`
    // but for the second of the tie, stored a second later.
    void addSampleBoard(long long t) {
        store_->add(game("low", 5), "a", t);
        store_->add(game("high", 900), "a", t);
        store_->add(game("tie-first", 50), "a", t);
        store_->add(game("tie-second", 50), "a", t + 1);
        store_->add(game("pelora", 70, "Normal", "Pelora"), "a", t);
        store_->add(game("hard", 1000, "Hard"), "a", t);
    }

    test::TempDir dir_;
    std::string url_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<RankStore> store_;
};

TEST_P(StoreTest, MigrationsRunOnce) {
    EXPECT_EQ(migrate(*db_), 0);
    EXPECT_EQ(db_->query("SELECT version FROM schema_migrations ORDER BY version").size(), migrations().size());
}

TEST_P(StoreTest, ServersStartingTogetherOnAnEmptyDatabase) {
    // Several servers started at once on a database none has set up yet:
    // each brings the schema up to date or finds it done, none fails.
    test::TempDir dir;
    const std::string url = test::freshDatabaseUrl(GetParam(), dir);
    std::vector<std::unique_ptr<Database>> dbs;
    for (int n = 0; n < 4; ++n) dbs.push_back(openDatabase(url, 1));
    std::atomic<int> ready{0}, applied{0};
    std::vector<std::thread> servers;
    for (auto& db : dbs)
        servers.emplace_back([&ready, &applied, &db] {
            ++ready;
            while (ready < 4) std::this_thread::yield();
            try {
                applied += migrate(*db);
            } catch (const DatabaseError& e) {
                ADD_FAILURE() << e.what();
            }
        });
    for (auto& s : servers) s.join();
    EXPECT_EQ(applied, int(migrations().size()));
}

TEST_P(StoreTest, SameGameWithinTenMinutesIsStoredOnce) {
    const long long t = 1'800'000'000;
    EXPECT_FALSE(store_->add(game("ann", 10), "a", t).duplicate);
    EXPECT_TRUE(store_->add(game("ann", 10), "a", t + 599).duplicate);
    EXPECT_FALSE(store_->add(game("ann", 11), "a", t + 1).duplicate);  // another game
    Submission other = game("ann", 10);
    other.time = "2026-12-12 10:05:00";
    EXPECT_FALSE(store_->add(other, "a", t + 2).duplicate);
    EXPECT_FALSE(store_->add(game("ann", 10), "a", t + 601).duplicate);  // ten minutes on: a new game
    EXPECT_EQ(store_->playerGames("ann", 100).size(), 4u);
}

TEST_P(StoreTest, TwinsArrivingTogetherAreStoredOnce) {
    // A client's retry racing its first try: several connections store the
    // same games at the same moment, in the same order.
    auto db = openDatabase(url_, 6);
    RankStore store(*db);
    const long long t = 1'800'000'000;
    const int kGames = 300;
    std::atomic<int> ready{0};
    std::vector<std::thread> racers;
    for (int n = 0; n < 6; ++n)
        racers.emplace_back([&] {
            ++ready;
            while (ready < 6) std::this_thread::yield();
            for (int i = 0; i < kGames; ++i) store.add(game("twin", 100 + i), "a", t);
        });
    for (auto& r : racers) r.join();
    EXPECT_EQ(store_->playerGames("twin", 1000).size(), size_t(kGames));
}

TEST_P(StoreTest, WritesGoOnAfterAnotherProcessHeldTheDatabaseTooLong) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "SQLite's file lock only";
    const long long id = store_->add(game("ann", 10), "a", 1).id;
    // Another process (here a database of its own on the same file) keeps
    // the write lock past the busy timeout: the replay cannot be stored.
    auto other = openDatabase(url_, 1);
    auto holder = other->acquire();
    holder->begin();
    EXPECT_THROW(store_->attachReplay(id, "bytes", 1, "{}", 2), DatabaseError);
    holder->rollback();
    // Once it lets go, this server writes again.
    auto next = std::async(std::launch::async, [this] { return store_->add(game("bob", 20), "a", 3).id; });
    if (next.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the store still waits for a lock nobody holds";
        std::_Exit(1);  // the waiting thread cannot be joined
    }
    EXPECT_GT(next.get(), 0);
    EXPECT_TRUE(store_->attachReplay(id, "bytes", 1, "{}", 4));
}

TEST_P(StoreTest, LeaderboardOrderFilterAndPaging) {
    const long long t = 1'800'000'000;
    addSampleBoard(t);
    auto names = [](const std::vector<Entry>& list) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e.name);
        return out;
    };
    EXPECT_EQ(names(store_->leaderboard("Normal", "", 100, 0)),
              (std::vector<std::string>{"high", "pelora", "tie-first", "tie-second", "low"}));
    EXPECT_EQ(names(store_->leaderboard("Normal", "Tavi", 100, 0)),
              (std::vector<std::string>{"high", "tie-first", "tie-second", "low"}));
    EXPECT_EQ(names(store_->leaderboard("Normal", "", 2, 1)), (std::vector<std::string>{"pelora", "tie-first"}));
    EXPECT_EQ(names(store_->leaderboard("Lunatic", "", 100, 0)), std::vector<std::string>{});
    const Entry top = store_->leaderboard("Hard", "", 1, 0).at(0);
    EXPECT_EQ(top.score, 1000);
    EXPECT_EQ(top.sheep, 3);
    EXPECT_EQ(top.clientTime, "2026-12-12 10:00:00");
    EXPECT_EQ(top.receivedAt, t);
    EXPECT_FALSE(top.verified);
}

TEST_P(StoreTest, PlaceCountsInTheBoardsOwnOrder) {
    const long long t = 1'800'000'000;
    addSampleBoard(t);
    const std::string time = "2026-12-12 10:00:00";
    const struct {
        const char* name;
        long long score;
        const char* difficulty;
        long long place, total;  // 0: not found
    } cases[] = {
        {"high", 900, "Normal", 1, 5},      {"pelora", 70, "Normal", 2, 5}, {"tie-first", 50, "Normal", 3, 5},
        {"tie-second", 50, "Normal", 4, 5}, {"low", 5, "Normal", 5, 5},     {"hard", 1000, "Hard", 1, 1},
        {"hard", 1000, "Normal", 0, 0},     {"low", 6, "Normal", 0, 0},     {"nobody", 5, "Normal", 0, 0},
    };
    for (const auto& c : cases) {
        const auto p = store_->place(c.difficulty, c.name, c.score, time);
        if (!c.place) {
            EXPECT_FALSE(p) << c.name;
            continue;
        }
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->place, c.place) << c.name;
        EXPECT_EQ(p->total, c.total) << c.name;
        // The same place as the board lists it at.
        EXPECT_EQ(store_->leaderboard(c.difficulty, "", 1, int(c.place - 1)).at(0).name, c.name);
    }
    EXPECT_FALSE(store_->place("Normal", "low", 5, "2026-12-12 10:00:01"));  // another game's time
}

TEST_P(StoreTest, LargeScoresAndChineseNamesRoundTrip) {
    store_->add(game("小明 <b>&", 999999999999999999LL), "a", 1);
    const auto list = store_->playerGames("小明 <b>&", 10);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].score, 999999999999999999LL);
}

TEST_P(StoreTest, ReplayMarksItsSubmissionVerified) {
    const long long t = 1'800'000'000;
    const long long first = store_->add(game("ann", 10), "a", t).id;
    const long long second = store_->add(game("ann", 10), "a", t + 700).id;  // the same result again later
    const auto match = store_->matchUnverified(game("ann", 10));
    ASSERT_TRUE(match);
    EXPECT_EQ(*match, second);  // the newest game waiting for its replay
    const std::string bytes("VRP\0\x01\xFF binary", 14);
    const long long replay = store_->attachReplay(second, bytes, 1234, "{}", t + 701).value_or(0);
    EXPECT_EQ(store_->replayBytes(replay), bytes);
    EXPECT_TRUE(store_->find(second)->verified);
    EXPECT_EQ(store_->find(second)->replayId, replay);
    EXPECT_EQ(store_->matchUnverified(game("ann", 10)), first);
    EXPECT_FALSE(store_->matchUnverified(game("bob", 10)));
    EXPECT_FALSE(store_->replayBytes(replay + 100));
    // Only that replay can be watched; a replay row without its verified game cannot.
    EXPECT_TRUE(store_->hasVerifiedReplay(replay));
    EXPECT_FALSE(store_->hasVerifiedReplay(replay + 100));
    EXPECT_FALSE(store_->hasVerifiedReplay(-1));
    // A twin upload that matched the same game a moment earlier keeps nothing.
    EXPECT_FALSE(store_->attachReplay(second, bytes, 1234, "{}", t + 702));
    EXPECT_EQ(store_->find(second)->replayId, replay);
    EXPECT_EQ(db_->query("SELECT id FROM replays").size(), 1u);
    db_->query("UPDATE submissions SET verified = 0 WHERE id = $1", {Param(second)});
    EXPECT_FALSE(store_->hasVerifiedReplay(replay));
}

TEST_P(StoreTest, RateLimitSlidesAcrossTheTurnOfAMinute) {
    const long long m = 1'800'000'000 / 60 * 60;  // the start of a minute
    auto allowed = [&](const std::string& address, long long at, int n) {
        int yes = 0;
        for (int i = 0; i < n; ++i) yes += store_->allowRequest(address, at, 10);
        return yes;
    };
    // A full allowance at the end of one minute is not a fresh one a second
    // later, at the start of the next.
    EXPECT_EQ(allowed("1.2.3.4", m + 59, 12), 10);
    EXPECT_EQ(allowed("1.2.3.4", m + 60, 5), 0);
    // Half a minute on, half of the last minute still weighs (12 counted,
    // refused ones too: a flood that keeps knocking stays out).
    EXPECT_EQ(allowed("1.2.3.4", m + 90, 10), 0);
    // Another address has its own count; no limit is no count.
    EXPECT_EQ(allowed("5.6.7.8", m + 60, 11), 10);
    EXPECT_TRUE(store_->allowRequest("1.2.3.4", m + 61, 0));
    // Two quiet minutes later the address starts afresh.
    EXPECT_EQ(allowed("1.2.3.4", m + 200, 11), 10);
}

TEST_P(StoreTest, RateLimitCostDoesNotGrowWithTheTable) {
    // Counts older than the previous minute are swept, and only by the
    // first request of a minute: what stays is about two minutes of addresses.
    const long long m = 1'800'000'000 / 60 * 60;
    for (int i = 0; i < 200; ++i) store_->allowRequest("10.0.0." + std::to_string(i), m + i % 60, 30);
    for (int i = 0; i < 50; ++i) store_->allowRequest("10.1.0." + std::to_string(i), m + 60 + i, 30);
    EXPECT_EQ(db_->query("SELECT address FROM rate_counts").size(), 250u);
    store_->allowRequest("10.2.0.1", m + 120, 30);  // two minutes on: the first minute goes
    EXPECT_EQ(db_->query("SELECT address FROM rate_counts").size(), 51u);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, StoreTest, ::testing::Values("postgresql"));

}  // namespace
}  // namespace vorla::rank
