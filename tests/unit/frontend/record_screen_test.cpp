// The record screen as a list to move through: the highlight, scrolling past
// what the label holds, and Z asking to watch the highlighted game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "records/ledger.h"
#include "records/md5.h"
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// Collects every ledger line handed to watchRecord, in order, so a test can count the requests Z
// made and compare the line asked for; an empty vector means no request was made.
struct WatchRequests : GameHooks {
    std::vector<std::string> lines;
    void watchRecord(Game&, const std::string& ledgerLine) override { lines.push_back(ledgerLine); }
};

struct RecordScreenTest : GameTest {
    WatchRequests hooks;
    std::vector<std::string> written;  // the ledger's lines, oldest first

    // The hooks are wired in before any screen opens, so every watch request from the game lands
    // in hooks.lines.
    RecordScreenTest() { game.hooks = &hooks; }

    // Appends n lines to Score.dat, game i scoring 1000 × i, so n = 3 gives 1000, 2000 and 3000;
    // each line is also kept in written, so written[k] is game k + 1. A failed ASSERT here leaves
    // only this helper, not the test.
    void keepGames(int n) {
        md5 engine;
        for (int i = 1; i <= n; ++i) {
            written.push_back(ledgerLine(engine, std::to_string(1000 * i), "玩家" + std::to_string(i), "Tavi", "Easy"));
            ASSERT_TRUE(appendLedgerLine(dataDir.path() + "/Score.dat", written.back()));
        }
    }
    void open() { game.showactivity(form.recordbox); }
    void press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // Each repetition sends a key down and then up, so it counts as a press of its own.
            game.Form_KeyDown(key, 0);
            game.Form_KeyUp(key, 0);
        }
    }
    // The rows under the header, as shown.
    std::vector<std::string> rows() const {
        // Each row starts after a CR LF and runs to the next CR LF or to the end. The text before
        // the first CR LF is the header and is dropped. A caption holding only the header gives no
        // rows, and "H\r\nA\r\nB" gives A and B.
        std::vector<std::string> out;
        const std::string& c = form.scorelabel.Caption;
        size_t at = c.find("\r\n");
        while (at != std::string::npos) {
            const size_t next = c.find("\r\n", at + 2);
            out.push_back(c.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
            at = next;
        }
        return out;
    }
};

TEST_F(RecordScreenTest, OpensOnTheNewestGameInTheLedgersOrder) {
    // A player arriving from a game over looks for the game just played; the
    // rows keep the ledger's order, oldest first, however long the list.
    for (const int games : {1, 3, RecordView::kRows, 40}) {
        SCOPED_TRACE(games);
        written.clear();
        // Each round starts from an empty ledger, so the scores written match that round's count.
        std::remove((dataDir.path() + "/Score.dat").c_str());
        keepGames(games);
        open();
        const auto r = rows();
        ASSERT_EQ(r.size(), size_t(std::min(games, RecordView::kRows)));
        EXPECT_EQ(game.records.highlight(), games - 1);
        // rfind at position 0 tests for a prefix; the trailing space keeps 1000 from matching
        // 10000.
        EXPECT_EQ(r.back().rfind(std::to_string(1000 * games) + " ", 0), 0u) << r.back();
        EXPECT_NE(r.back().find("←"), std::string::npos);
        for (size_t i = 0; i + 1 < r.size(); ++i) EXPECT_EQ(r[i].find("←"), std::string::npos) << r[i];
        // The top row is the oldest game still in view: with 3 games it is 1000, and with 40 games
        // it is game 41 − kRows.
        EXPECT_EQ(r.front().rfind(std::to_string(1000 * (games - int(r.size()) + 1)) + " ", 0), 0u) << r.front();
        EXPECT_EQ(form.scorelabel.Caption.rfind(kRecordHeader, 0), 0u);
        // X leaves the screen, so the next round's open starts afresh.
        press(vk::X);
    }
}

TEST_F(RecordScreenTest, TheHighlightScrollsToEveryOneOfFortyGames) {
    keepGames(40);
    open();
    // The highlight opens on index 39, so 39 presses reach index 0 and scroll game 1 to the top.
    press(vk::Up, 39);
    auto r = rows();
    ASSERT_EQ(r.size(), size_t(RecordView::kRows));
    EXPECT_EQ(r.front().rfind("1000 ", 0), 0u) << r.front();
    EXPECT_NE(r.front().find("←"), std::string::npos);
    press(vk::Up, 3);  // stays on the first
    EXPECT_EQ(game.records.highlight(), 0);
    // Back at index 39 the highlight sits on the bottom row. With 17000 on top, the view holds
    // games 17 to 40, 24 rows in all.
    press(vk::Down, 39);
    r = rows();
    EXPECT_EQ(r.back().rfind("40000 ", 0), 0u) << r.back();
    EXPECT_NE(r.back().find("←"), std::string::npos);
    EXPECT_EQ(r.front().rfind("17000 ", 0), 0u);
    // A press past either end leaves the highlight where it is.
    press(vk::Down);
    EXPECT_EQ(game.records.highlight(), 39);
}

TEST_F(RecordScreenTest, ZAsksToWatchTheHighlightedGameByItsLedgerLine) {
    keepGames(30);
    open();
    // Thirty games open on index 29, so three presses of Up reach index 26, which is game 27,
    // whose line is written[26].
    press(vk::Up, 3);
    press(vk::Z);
    ASSERT_EQ(hooks.lines.size(), 1u);
    EXPECT_EQ(hooks.lines[0], written[26]);
    EXPECT_EQ(game.activeScreen, "recordbox");
}

TEST_F(RecordScreenTest, AnEmptyLedgerListsNothingAndZDoesNothing) {
    open();
    press(vk::Down);
    press(vk::Up);
    press(vk::Z);
    EXPECT_TRUE(hooks.lines.empty());
    // With no ledger the caption is the header alone, so rows() would be empty.
    EXPECT_EQ(form.scorelabel.Caption, kRecordHeader);
    press(vk::X);
    // Leaving with X returns to the main menu and empties the caption.
    EXPECT_EQ(game.activeScreen, "Mainbox");
    EXPECT_TRUE(form.scorelabel.Caption.empty());
}

}  // namespace
}  // namespace vorla::test
