// The record screen's online page: the server's top 20 per difficulty, read
// with bounds, and a listed game's replay downloaded, checked and watched.
#include <gtest/gtest.h>

#include "frontend/language.h"
#include "frontend/online_board.h"
#include "replay/format.h"
#include "support/replay_rig.h"

namespace vorla::test {
namespace {

// One server list entry as JSON. Its id equals its rank, and replay is inserted raw, so callers
// pass either a quoted path or null.
std::string entryJson(int rank, const std::string& name, long long score, const std::string& replay) {
    return "{\"rank\":" + std::to_string(rank) + ",\"id\":" + std::to_string(rank) + ",\"name\":\"" + name +
           "\",\"score\":" + std::to_string(score) + ",\"sheep\":2,\"difficulty\":\"Normal\",\"character\":\"Pelora\"," +
           "\"verified\":true,\"replay\":" + replay + "}";
}

// Of ranks 1 to 8, 1 and 4 pass as they are, and 2 and 3 pass without their replays. 5 to 8 are
// dropped: a control character, a 33-character name, a score in quotes, and a character who is no
// heroine. The list is cut at kOnlineBoardSize, so entry 4 is m9.
TEST(OnlineListTest, KeepsOnlySoundEntries) {
    std::string list = "{\"difficulty\":\"Normal\",\"scores\":[" + entryJson(1, "ann", 900, "\"/replays/7.vrp\"");
    list += "," + entryJson(2, "far", 800, "\"http://elsewhere.example/x.vrp\"");  // loses its replay
    list += "," + entryJson(3, "up", 700, "\"/replays/../../etc.vrp\"");
    list += "," + entryJson(4, "none", 600, "null");
    list += "," + entryJson(5, "\\u0007bell", 500, "null");                     // left out
    list += "," + entryJson(6, std::string(33, 'n'), 400, "null");              // left out
    list += ",{\"rank\":7,\"name\":\"x\",\"score\":\"300\",\"sheep\":1,\"character\":\"Tavi\"}";  // left out
    list += ",{\"rank\":8,\"name\":\"x\",\"score\":300,\"sheep\":1,\"character\":\"Gelvi\"}";  // left out
    for (int i = 9; i <= 40; ++i) list += "," + entryJson(i, "m" + std::to_string(i), 100, "null");
    list += "]}";
    const auto entries = parseOnlineList(list);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), size_t(kOnlineBoardSize));
    EXPECT_EQ((*entries)[0].replay, "/replays/7.vrp");
    EXPECT_EQ((*entries)[0].character, "Pelora");
    EXPECT_EQ((*entries)[1].name, "far");
    EXPECT_TRUE((*entries)[1].replay.empty());
    EXPECT_TRUE((*entries)[2].replay.empty());
    EXPECT_EQ((*entries)[3].name, "none");
    EXPECT_EQ((*entries)[4].name, "m9");
    // Rejected: text that is not JSON, an object without scores, scores that is not an array, and
    // a bare array.
    for (const char* bad : {"ok", "{}", "{\"scores\":{}}", "[]"}) EXPECT_FALSE(parseOnlineList(bad)) << bad;
    EXPECT_EQ(onlineListUrl("h:8", "Lunatic"), "http://h:8/api/scores?difficulty=Lunatic&limit=20");
}

// The fixture first records a real Normal game with Pelora, so a genuine replay file and its score
// are at hand. The board hands downloaded bytes to the replay player together with a way back.
struct OnlineBoardTest : ::testing::Test {
    TempDir dir;
    RecordingRig rig{dir.path()};
    ScriptedRequests requests;
    OnlineBoard board{rig.game, [this](const std::string& bytes, std::function<void()> back) {
                          return rig.replays.watchBytes(bytes, std::move(back), nullptr);
                      }};
    std::string replayBytes;
    ReplayFile recorded;

    OnlineBoardTest() {
        Bot(31).play(rig, 1, 2);  // Normal, Pelora
        recorded = rig.replays.recorder().lastReplay();
        replayBytes = readFile(rig.replays.recorder().lastWrittenPath());
        rig.replays.keyUp(vk::Escape, 0);
        // The board and the scripted requests go in only after recording, so the recorded game ran
        // without them.
        rig.game.onlineBoard = &board;
        rig.game.webRequestFactory = requests.factory();
    }
    void press(int key) {
        rig.replays.keyDown(key, 0);
        rig.replays.keyUp(key, 0);
    }
    // The top entry beats the recorded score by one and has no replay. The second, named Bot,
    // claims exactly the recorded score and points at a replay on the server.
    std::string list() {
        return "{\"difficulty\":\"Normal\",\"scores\":[" + entryJson(1, "top", recorded.score + 1, "null") + "," +
               entryJson(2, "Bot", recorded.score, "\"/replays/42.vrp\"") + "]}";
    }
    const std::string& shown() { return rig.form.scorelabel.Caption; }
};

// Page 0 is the player's own records; each Right opens the next difficulty's online list, and Left
// at 0 does nothing.
TEST_F(OnlineBoardTest, PagesListsAndBackToTheOwnRecords) {
    rig.game.showactivity(rig.form.recordbox);
    const std::string own = shown();
    // Answers are used in order: an empty Easy list, the Normal list, then a failure for Hard. The
    // third field delays the answer, so the Normal list shows only after the second poll.
    requests.answers = {{true, "{\"scores\":[]}", 0}, {true, list(), 1}, {false, "", 0}};
    press(vk::Left);  // nothing before the first page
    EXPECT_EQ(board.page(), 0);
    press(vk::Right);
    EXPECT_EQ(board.page(), 1);
    EXPECT_EQ(rig.form.Label15.Caption, "在线排名");
    EXPECT_NE(shown().find("Easy"), std::string::npos);
    board.poll();
    EXPECT_NE(shown().find("这个难度还没有成绩"), std::string::npos);
    press(vk::Right);
    EXPECT_NE(shown().find("正在读取在线排名"), std::string::npos);
    board.poll();
    board.poll();
    EXPECT_EQ(board.entries().size(), 2u);
    EXPECT_NE(shown().find("top"), std::string::npos);
    EXPECT_NE(shown().find("Pelora   ←"), std::string::npos) << shown();  // on the first, without a replay
    press(vk::Down);
    press(vk::Down);  // the last stays the last
    EXPECT_EQ(board.highlight(), 1);
    // The √ appears on the entry that has a replay; the arrow marks the highlight.
    EXPECT_NE(shown().find("√←"), std::string::npos) << shown();
    press(vk::Right);  // Hard: the server cannot be reached
    board.poll();
    EXPECT_NE(shown().find("无法读取在线排名"), std::string::npos);
    // Exactly one request per page visited, in visiting order.
    EXPECT_EQ(requests.urls, (std::vector<std::string>{
                                 "http://vorla.tinsk.net/api/scores?difficulty=Easy&limit=20",
                                 "http://vorla.tinsk.net/api/scores?difficulty=Normal&limit=20",
                                 "http://vorla.tinsk.net/api/scores?difficulty=Hard&limit=20"}));
    // Back on page 0, the own records text must be exactly as before.
    for (int i = 0; i < 3; ++i) press(vk::Left);
    EXPECT_EQ(board.page(), 0);
    EXPECT_EQ(rig.form.Label15.Caption, "劫羊账本");
    EXPECT_EQ(shown(), own);
    // X leaves from the online page as from the first, and the screen opens on its first page.
    press(vk::Right);
    press(vk::X);
    EXPECT_EQ(rig.game.activeScreen, "Mainbox");
    EXPECT_EQ(rig.form.Label15.Caption, "劫羊账本");
    rig.game.showactivity(rig.form.recordbox);
    EXPECT_EQ(board.page(), 0);
    // In English the heading the screen opens with and comes back to is English.
    press(vk::X);
    setEnglishText(true);
    rig.game.showactivity(rig.form.recordbox);
    EXPECT_EQ(rig.form.Label15.Caption, "Sheep Ledger");
    press(vk::Right);
    press(vk::Left);
    EXPECT_EQ(rig.form.Label15.Caption, "Sheep Ledger");
    setEnglishText(false);
}

// Easy is left before its answer is polled. The replay answer needs two extra polls, so watching
// starts only on the third.
TEST_F(OnlineBoardTest, ZWatchesAVerifiedReplayAndComesBackToTheBoard) {
    rig.game.showactivity(rig.form.recordbox);
    requests.answers = {{true, "{\"scores\":[]}", 0}, {true, list(), 0}, {true, replayBytes, 2}};
    press(vk::Right);  // Easy, left before its list arrived
    press(vk::Right);
    board.poll();
    // Z on an entry without a replay sets the status only; no download starts.
    press(vk::Z);  // the first has no replay
    EXPECT_NE(board.status().find("没有"), std::string::npos);
    EXPECT_FALSE(board.waiting());
    press(vk::Down);
    press(vk::Z);
    // The replay path from the list is fetched from the same server as the lists.
    EXPECT_EQ(requests.urls.back(), "http://vorla.tinsk.net/replays/42.vrp");
    EXPECT_NE(shown().find("正在下载回放"), std::string::npos);
    press(vk::Up);  // the highlight stays on the game being fetched: its score is the check
    EXPECT_EQ(board.highlight(), 1);
    EXPECT_NE(shown().find("正在下载回放"), std::string::npos);
    board.poll();
    EXPECT_FALSE(rig.replays.watching());
    board.poll();
    board.poll();
    ASSERT_TRUE(rig.replays.watching());
    EXPECT_EQ(rig.game.activeScreen, "Panelbox");
    EXPECT_NE(rig.replays.viewer()->label().Caption.find("Bot"), std::string::npos);
    // Runs the replay to its end, at most 200000 ticks so a stuck replay cannot hang the test. The
    // final score shown must equal the recorded one.
    for (long n = 0; rig.game.activeScreen == "Panelbox" && n < 200000; ++n) rig.replays.timer(0);
    EXPECT_EQ(rig.form.showscore.Caption, std::to_string(recorded.score));
    // Escape ends watching through the way back, on the same page and highlight as before.
    press(vk::Escape);
    EXPECT_EQ(rig.game.activeScreen, "recordbox");
    EXPECT_EQ(board.page(), 2);
    EXPECT_EQ(board.highlight(), 1);
    EXPECT_EQ(rig.form.Label15.Caption, "在线排名");
    EXPECT_NE(shown().find("Bot"), std::string::npos);
    // The one ranking URL is the upload from the recorded game.
    EXPECT_EQ(rig.ranking->urls.size(), 1u);  // watching sent nothing
}

TEST_F(OnlineBoardTest, TheCheckRunsAwayFromTheGameThread) {
    // Jobs are held here and run when the test says, as another thread would.
    std::vector<std::function<void()>> jobs;
    // The third argument runs the check; here it only stores the job, so the test decides when it
    // runs.
    OnlineBoard later(rig.game, [this](const std::string& bytes, std::function<void()> back) {
        return rig.replays.watchBytes(bytes, std::move(back), nullptr);
    }, [&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); });
    rig.game.onlineBoard = &later;
    rig.game.showactivity(rig.form.recordbox);
    requests.answers = {{true, "{\"scores\":[]}", 0}, {true, list(), 0}, {true, replayBytes, 0}};
    press(vk::Right);
    press(vk::Right);
    later.poll();
    press(vk::Down);
    press(vk::Z);
    later.poll();
    // After the download the check is queued, the status reports it, and the board is still
    // waiting.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(later.status().find("校验"), std::string::npos);
    EXPECT_TRUE(later.waiting());
    // While a check is pending, Z sends no new request: still three URLs.
    press(vk::Z);  // one at a time
    EXPECT_EQ(requests.urls.size(), 3u);
    later.poll();
    EXPECT_FALSE(rig.replays.watching());
    // The player walks away before it is done: nothing starts when it ends.
    requests.answers = {{true, "{\"scores\":[]}", 0}, {true, list(), 0}, {true, replayBytes, 0}};
    press(vk::Left);
    press(vk::Right);
    later.poll();
    jobs[0]();
    later.poll();
    EXPECT_FALSE(rig.replays.watching());
    press(vk::Down);
    press(vk::Z);
    later.poll();
    ASSERT_EQ(jobs.size(), 2u);
    jobs[1]();
    later.poll();
    EXPECT_TRUE(rig.replays.watching());
    // Points the game back at the fixture's board, since later is destroyed when the test body
    // returns.
    rig.game.onlineBoard = &board;
}

TEST_F(OnlineBoardTest, ABadDownloadIsNeverWatched) {
    auto parsed = parseReplay(replayBytes);
    ASSERT_TRUE(parsed);
    // Raising the claimed score by 100 makes the replay claim more than its inputs reach.
    parsed->score += 100;  // claims more than it plays
    const std::string tampered = encodeReplay(*parsed);
    const struct {
        const char* what;
        ScriptedRequests::Answer answer;
        const char* status;
    } cases[] = {
        {"not a replay", {true, "<html>not found</html>", 0}, "未通过校验"},
        {"score it does not reach", {true, tampered, 0}, "未通过校验"},
        {"too big", {true, replayBytes + std::string(256 * 1024, 'x'), 0}, "下载失败"},
        {"failed", {false, "", 0}, "下载失败"},
        {"never answers", {true, "", -1}, "下载失败"},
    };
    rig.game.showactivity(rig.form.recordbox);
    requests.answers = {{true, "{\"scores\":[]}", 0}, {true, list(), 0}};
    press(vk::Right);
    press(vk::Right);
    board.poll();
    press(vk::Down);
    // The list is already loaded, so each case needs just the one answer to its download.
    for (const auto& c : cases) {
        requests.answers = {c.answer};
        press(vk::Z);
        // Twenty polls, one clock tick apart, give an answer that never arrives time to count as a
        // failed download.
        for (int i = 0; i < 20; ++i) {
            rig.platform.clock += 1;
            board.poll();
        }
        EXPECT_FALSE(rig.replays.watching()) << c.what;
        EXPECT_EQ(rig.game.activeScreen, "recordbox") << c.what;
        EXPECT_NE(board.status().find(c.status), std::string::npos) << c.what << ": " << board.status();
    }
}

}  // namespace
}  // namespace vorla::test
