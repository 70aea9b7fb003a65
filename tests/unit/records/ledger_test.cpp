// The score ledger: its lines, their check field and the record screen's list.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/ledger.h"
#include "records/md5.h"
#include "support/fakes.h"
#include "surface/text_encoding.h"

namespace vorla {
namespace {

std::string gbk(const std::string& utf8) { return *utf8ToGbk(utf8); }

TEST(LedgerTest, LineUsesPrintZonesAndSignsTheScore) {
    md5 engine;
    const std::string check = engine.Md5_String_Calc("138200quarn");
    const struct {
        const char* what;
        std::string score, name, heroine, difficulty, expected;
    } cases[] = {
        {"plain", "138200", "Alice", "Tavi", "Easy",
         "138200        Alice         Tavi          Easy          #" + check},
        {"a double-byte name takes two columns each", "138200", "路人甲", "Pelora", "Lunatic",
         "138200        " + gbk("路人甲") + "        Pelora        Lunatic       #" + check},
        {"a field of exactly 14 columns still gets a space", "138200", "ABCDEFGHIJKLMN", "Tavi", "Hard",
         "138200        ABCDEFGHIJKLMN              Tavi          Hard          #" + check},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ledgerLine(engine, c.score, c.name, c.heroine, c.difficulty), c.expected) << c.what;
    // A character GBK cannot hold is kept as "?", the rest of the name stays.
    EXPECT_EQ(ledgerLine(engine, "10", "A\xF0\x9F\x90\x91" "B", "Tavi", "Easy").substr(14, 4), "A?B ");
}

TEST(LedgerTest, ScoreDigitsAreTheWholeNumber) {
    const struct {
        const char* caption;
        const char* digits;
    } cases[] = {{"3000", "3000"}, {"0", "0"}, {"007", "7"}, {"12.9", "12"}, {"", "0"}, {"4294967296", "4294967296"}};
    for (const auto& c : cases) EXPECT_EQ(scoreDigits(c.caption), c.digits) << c.caption;
}

struct LedgerFileTest : ::testing::Test {
    test::TempDir temp;
    const std::string dir = temp.path();
    const std::string path = dir + "/Score.dat";
    md5 engine;
    std::string file() { return test::readFile(path); }
    void keep(const std::string& score, const std::string& name) {
        ASSERT_TRUE(appendLedgerLine(path, ledgerLine(engine, score, name, "Tavi", "Easy")));
    }
};

TEST_F(LedgerFileTest, AppendsWholeLinesAndListsTheIntactOnes) {
    keep("3000", "Alice");
    keep("3000", "Alice");  // identical games are both kept and listed
    keep("5000", "Bob Smith");  // a name with spaces is listed
    keep("7000", "#hash");      // a name with "#" is never listed
    keep("9000", "路人甲");
    const std::string bytes = file();
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    const std::string list = recordList(engine, bytes);
    const std::string header = kRecordHeader;
    EXPECT_EQ(list, header + "\r\n3000          Alice         Tavi          Easy          " +
                        "\r\n3000          Alice         Tavi          Easy          " +
                        "\r\n5000          Bob Smith     Tavi          Easy          " +
                        "\r\n9000          路人甲        Tavi          Easy          ");
}

TEST_F(LedgerFileTest, EditedLinesAreDropped) {
    keep("3000", "Alice");
    std::string line = file();
    std::string editedScore = line;
    editedScore[0] = '9';  // 9000 with 3000's check
    std::string editedName = line;
    editedName.replace(14, 5, "Carol");
    std::string lowerCheck = line;
    for (size_t i = lowerCheck.find('#'); i < lowerCheck.size(); ++i) lowerCheck[i] = char(std::tolower(lowerCheck[i]));
    const std::string header = kRecordHeader;
    const struct {
        const char* what;
        std::string bytes;
        bool listed;
    } cases[] = {
        {"score changed", editedScore, false},
        {"name changed", editedName, true},
        {"no space", "3000#" + engine.Md5_String_Calc("3000quarn") + "\r\n", false},
        {"no #", "3000 Alice\r\n", false},
        {"lower-case check", lowerCheck, false},
        {"not GBK", "3000 \xFF\xFF #" + engine.Md5_String_Calc("3000quarn") + "\r\n", false},
        {"last line without line end", line.substr(0, line.size() - 2), true},
        {"LF only", line.substr(0, line.size() - 2) + "\n", true},
    };
    for (const auto& c : cases) {
        std::string list = recordList(engine, c.bytes);
        EXPECT_EQ(list != header, c.listed) << c.what << "\n" << list;
    }
    EXPECT_EQ(recordList(engine, ""), header);  // no ledger yet
}

TEST_F(LedgerFileTest, UnwritableLedgerIsReported) {
    EXPECT_FALSE(appendLedgerLine(dir + "/missing-dir/Score.dat", "1 x #y"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing-dir"));
}

}  // namespace
}  // namespace vorla
