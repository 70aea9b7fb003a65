// The record list's rules, as one checker for every face the tests measure
// in (the record columns' own test and the renderer's, in the real font), and
// the games they are checked on: the widest a player can make, in every
// script the faces draw at different widths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/ledger.h"
#include "records/md5.h"
#include "records/record_columns.h"
#include "surface/text_encoding.h"

namespace vorla::test {

inline std::string repeatText(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A game's line as the record screen receives it: written by the ledger, in
// its print zones, and read back. Signed over the score as listed, so that
// the 20 digits the reader accepts can be listed too.
inline std::string listedLine(const std::string& score, const std::string& name, const std::string& heroine,
                       const std::string& difficulty) {
    md5 engine;
    std::string line = ledgerLine(engine, score, name, heroine, difficulty);
    line = line.substr(0, line.find('#') + 1) + engine.Md5_String_Calc(score + kSigningKey);
    const std::vector<ListedRecord> listed = listedRecords(engine, line + "\r\n");
    return listed.size() == 1 ? listed[0].shown : "";
}

struct RecordGame {
    const char* what;
    std::string score, name, heroine, difficulty;
    bool cutInMing;  // whether the name is too wide for its column in the Ming face
};

inline const RecordGame kRecordGames[] = {
    {"a short name", "4000", "windowtest", "Tavi", "Easy", false},
    {"a Chinese name", "123456", "小明", "Pelora", "Lunatic", false},
    {"a name with spaces, one of them doubled", "80", "A B  C", "Tavi", "Hard", false},
    {"a name of 15 columns, the widest that fits", "0", "abcdefghijklmno", "Pelora", "Normal", false},
    {"a name of 16 columns", "0", "abcdefghijklmnop", "Pelora", "Normal", true},
    {"a name that is a heroine's", "5", "Tavi", "Tavi", "Easy", false},
    {"a name that reads as a heroine and a difficulty", "5", "Pelora Easy", "Pelora", "Easy", false},
    {"a name with spaces where it is cut", "7", "abcdefghijkl   xyz", "Tavi", "Easy", true},
    {"32 letters", "99", std::string(32, 'n'), "Pelora", "Lunatic", true},
    {"32 wide letters", "99", std::string(32, 'W'), "Pelora", "Lunatic", true},
    {"32 Chinese characters", "123", repeatText("路", 32), "Pelora", "Lunatic", true},
    {"32 Cyrillic letters", "42", repeatText("Ж", 32), "Tavi", "Easy", true},
    {"mixed scripts", "42", "Mira的" + std::string(28, 'm'), "Tavi", "Hard", true},
    {"the longest score and a long name", std::string(20, '9'), repeatText("路", 32), "Tavi", "Lunatic", true},
    {"the longest score and wide letters", std::string(20, '9'), std::string(32, 'W'), "Pelora", "Lunatic", true},
    {"the longest score and a short name", std::string(20, '9'), "a", "Pelora", "Lunatic", false},
};

// The row one game is shown as, laid out by the measure w, checked against
// the rules: each field under its heading, only the name cut, and the row
// with the highlight's marker within the label's width. The name as shown
// lands in shownName.
inline void checkRecordRow(const RecordGame& g, const TextWidth& w, int labelWidth, std::string& shownName) {
    const std::string header = kRecordHeader;
    // Where each heading starts as drawn.
    const int nameHeading = w(header.substr(0, header.find("玩家名")));
    const int heroineHeading = w(header.substr(0, header.find("机体")));
    const int difficultyHeading = w(header.substr(0, header.find("难度")));
    const int space = w(" ");
    const std::string listed = listedLine(g.score, g.name, g.heroine, g.difficulty);
    ASSERT_FALSE(listed.empty());
    const std::string row = alignRecordRow(listed, w);
    SCOPED_TRACE(row);
    // The row and the highlight's marker stay on the label's one line: a
    // row that wrapped would push the newest games off the screen.
    EXPECT_LE(w(row + "←"), labelWidth);

    // Score, heroine and difficulty are kept whole, in their order.
    ASSERT_EQ(row.rfind(g.score + " ", 0), 0u);
    ASSERT_GE(row.size(), g.difficulty.size());
    const size_t difficultyAt = row.size() - g.difficulty.size();
    ASSERT_EQ(row.substr(difficultyAt), g.difficulty);
    const size_t heroineEnd = row.find_last_not_of(' ', difficultyAt - 1) + 1;
    ASSERT_GE(heroineEnd, g.heroine.size());
    const size_t heroineAt = heroineEnd - g.heroine.size();
    ASSERT_EQ(row.substr(heroineAt, g.heroine.size()), g.heroine);
    const size_t nameAt = row.find_first_not_of(' ', g.score.size());
    shownName = row.substr(nameAt, heroineAt - nameAt);
    shownName.erase(shownName.find_last_not_of(' ') + 1);

    // A field starts where its heading does, or one space after the
    // field before it when that runs past the heading.
    auto startsUnder = [&](size_t at, int heading) {
        const int x = w(row.substr(0, at));
        EXPECT_GE(x, heading);
        const bool oneSpaceAfterTheField = row[at - 1] == ' ' && row[at - 2] != ' ';
        EXPECT_TRUE(x < heading + space || oneSpaceAfterTheField) << "at " << x << ", heading " << heading;
    };
    startsUnder(nameAt, nameHeading);
    startsUnder(heroineAt, heroineHeading);
    startsUnder(difficultyAt, difficultyHeading);
    // The heroine never moves right of her heading: the name gives way.
    EXPECT_LT(w(row.substr(0, heroineAt)), heroineHeading + space);

    const std::string beforeName = row.substr(0, nameAt);
    if (w(beforeName + g.name + " ") <= heroineHeading) {
        EXPECT_EQ(shownName, g.name);
    } else {
        // Cut by whole characters, ending in "…" with a space to spare.
        const std::string ellipsis = "…";
        ASSERT_GT(shownName.size(), ellipsis.size());
        ASSERT_EQ(shownName.substr(shownName.size() - ellipsis.size()), ellipsis);
        const std::string kept = shownName.substr(0, shownName.size() - ellipsis.size());
        EXPECT_EQ(g.name.rfind(kept, 0), 0u) << "not a prefix of the name";
        EXPECT_LE(w(beforeName + shownName + " "), heroineHeading);
        // As much of the name as fits: its next letter would not.
        const size_t next = g.name.find_first_not_of(' ', kept.size());
        ASSERT_NE(next, std::string::npos);
        const std::string longer =
            g.name.substr(0, next + utf8SequenceLength(static_cast<unsigned char>(g.name[next])));
        EXPECT_GT(w(beforeName + longer + ellipsis + " "), heroineHeading);
    }
}

}  // namespace vorla::test
