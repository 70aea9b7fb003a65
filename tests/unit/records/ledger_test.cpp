// The score ledger: its lines, their check field and the record screen's list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "records/ledger.h"
#include "records/md5.h"
#include "support/fakes.h"
#include "surface/text_encoding.h"

namespace vorla {
namespace {

// Dereferences utf8ToGbk's result without a check, so it is only used on text that converts.
std::string gbk(const std::string& utf8) { return *utf8ToGbk(utf8); }

// Each field is padded to the next 14-column zone: "138200" plus 8 spaces makes 14. A field of
// exactly 14 columns gets one space and then pads to 28. The line ends with "#" and the digest of
// the score followed by a fixed suffix.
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
    // In GBK each character of 路人甲 takes two bytes, so its 6 columns get 8 spaces of padding, just
    // as six ASCII letters would.
    for (const auto& c : cases)
        EXPECT_EQ(ledgerLine(engine, c.score, c.name, c.heroine, c.difficulty), c.expected) << c.what;
    // A character GBK cannot hold is kept as "?", the rest of the name stays.
    EXPECT_EQ(ledgerLine(engine, "10", "A\xF0\x9F\x90\x91" "B", "Tavi", "Easy").substr(14, 4), "A?B ");
}

// Captions become plain digits: leading zeros, signs and fractions are dropped, empty or "nan"
// gives 0, and anything too large is held at 9223372036854775807.
TEST(LedgerTest, ScoreDigitsAreTheWholeNumber) {
    const struct {
        const char* caption;
        const char* digits;
    } cases[] = {{"3000", "3000"}, {"0", "0"}, {"007", "7"}, {"12.9", "12"}, {"", "0"},
                   {"4294967296", "4294967296"}, {"-25", "25"}, {"nan", "0"},
                   // Beyond what a 64-bit whole number holds: held at its largest.
                   {"9223372036854775808", "9223372036854775807"}, {"1e300", "9223372036854775807"}};
    for (const auto& c : cases) EXPECT_EQ(scoreDigits(c.caption), c.digits) << c.caption;
}

// Each test gets its own temporary Score.dat; keep() writes a signed line for Tavi on Easy and
// requires the append to succeed.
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
    // Every appended line ends with "\r\n".
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    const std::string list = recordList(engine, bytes);
    const std::string header = kRecordHeader;
    // The list is the header followed by "\r\n" and each intact line with its "#" check removed.
    // The padding stays, and the GBK name comes back as UTF-8.
    EXPECT_EQ(list, header + "\r\n3000          Alice         Tavi          Easy          " +
                        "\r\n3000          Alice         Tavi          Easy          " +
                        "\r\n5000          Bob Smith     Tavi          Easy          " +
                        "\r\n9000          路人甲        Tavi          Easy          ");
}

TEST_F(LedgerFileTest, EditedLinesAreDropped) {
    keep("3000", "Alice");
    std::string line = file();
    std::string editedScore = line;
    // Only the score is covered by the check, so a changed digit drops the line, while a changed
    // name is still listed.
    editedScore[0] = '9';  // 9000 with 3000's check
    std::string editedName = line;
    editedName.replace(14, 5, "Carol");
    std::string lowerCheck = line;
    // Lower-casing everything from "#" on makes the check differ in case, and the comparison does
    // not accept that.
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
        {"not GBK", "3000 \xFF\xFF #" + engine.Md5_String_Calc("3000quarn") + "\r\n", true},
        {"last line without line end", line.substr(0, line.size() - 2), true},
        {"LF only", line.substr(0, line.size() - 2) + "\n", true},
    };
    for (const auto& c : cases) {
        std::string list = recordList(engine, c.bytes);
        EXPECT_EQ(list != header, c.listed) << c.what << "\n" << list;
    }
    // With no ledger yet, the list is the header alone.
    EXPECT_EQ(recordList(engine, ""), header);  // no ledger yet
}

// Bytes the GBK converter rejects do not hide a line whose check is intact.
TEST_F(LedgerFileTest, CharactersThatAreNotGbkShowAsQuestionMarks) {
    // Every case shares the check for score 3000, so only the name bytes differ between them.
    const std::string check = "#" + engine.Md5_String_Calc("3000quarn");
    const struct {
        const char* what;
        std::string name, shown;
    } cases[] = {
        {"a user-defined code", "A\xAA\xA1" "B", "A?B"},
        {"two of them", "\xAA\xA1\xF8\xA1", "??"},
        {"a byte that leads nothing", "\xFF" "C", "?C"},
        {"a lead byte before a space", "D\x81", "D?"},
        {"beside good GBK", "\xC2\xB7\xAA\xA1", "路?"},
    };
    const std::string header = kRecordHeader;
    for (const auto& c : cases) {
        // Fields here are separated by single spaces, and the list shows them as written.
        const std::string line = "3000 " + c.name + " Tavi Easy " + check + "\r\n";
        EXPECT_EQ(recordList(engine, line), header + "\r\n3000 " + c.shown + " Tavi Easy ") << c.what;
    }
}

// Lines no game wrote are left out whatever they hold, and never stop the
// reader from listing the good lines around them.
TEST_F(LedgerFileTest, LinesTheGameCannotHaveWrittenAreLeftOut) {
    keep("3000", "Alice");
    const std::string good = file();
    // signedLine gives each line a check that matches its score field, so only the other rules can
    // drop it.
    auto signedLine = [&](const std::string& score, const std::string& rest) {
        return score + " " + rest + " #" + engine.Md5_String_Calc(score + "quarn") + "\r\n";
    };
    const struct {
        const char* what;
        std::string line;
        bool listed;
    } cases[] = {
        {"20 digits", signedLine(std::string(20, '9'), "Alice"), true},
        {"21 digits", signedLine(std::string(21, '9'), "Alice"), false},
        {"a sign", signedLine("+3000", "Alice"), false},
        {"a NUL in the name", signedLine("3000", std::string("Al\0ce", 5)), false},
        {"a line too long to show", signedLine("3000", std::string(300, 'A')), false},
        {"an empty score", " Alice #" + engine.Md5_String_Calc("quarn") + "\r\n", false},
        {"a 1 MiB score field", std::string(1 << 20, '7') + " x #0\r\n", false},
    };
    const std::string header = kRecordHeader;
    const std::string alice = "\r\n3000          Alice         Tavi          Easy          ";
    for (const auto& c : cases) {
        // Placing the line between two good ones shows it cannot hide its neighbours. Each listed
        // line adds one "\n", so the count is 3 when the line is listed and 2 when it is not.
        const std::string list = recordList(engine, good + c.line + good);
        const size_t lines = size_t(std::count(list.begin(), list.end(), '\n'));
        EXPECT_EQ(lines, c.listed ? 3u : 2u) << c.what;
        EXPECT_EQ(list.compare(0, header.size() + alice.size(), header + alice), 0) << c.what;
        // The NUL case must not carry its NUL byte into the output.
        EXPECT_EQ(list.find('\0'), std::string::npos) << c.what;
    }
}

// A ledger whose last line lost its line end: the next game starts on a line
// of its own, and what was there stays byte for byte.
TEST_F(LedgerFileTest, AppendStartsOnAFreshLine) {
    const std::string line = ledgerLine(engine, "3000", "Alice", "Tavi", "Easy");
    const std::string next = ledgerLine(engine, "5000", "Bob", "Tavi", "Easy");
    const struct {
        const char* what;
        std::string before, separator;
        // separator is what the append must insert so that the new line starts fresh. listed
        // counts the lines that survive.
        int listed;
    } cases[] = {
        {"whole lines", line + "\r\n", "", 2},
        {"no final line end", line, "\r\n", 2},
        {"cut between CR and LF", line + "\r", "\n", 2},
        {"Unix line end", line + "\n", "", 2},
        {"cut inside the check", line.substr(0, line.size() - 5), "\r\n", 1},
        {"empty file", "", "", 1},
    };
    for (const auto& c : cases) {
        test::writeFile(path, c.before);
        ASSERT_TRUE(appendLedgerLine(path, next)) << c.what;
        EXPECT_EQ(file(), c.before + c.separator + next + "\r\n") << c.what;
        const std::string list = recordList(engine, file());
        EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), c.listed) << c.what;
        EXPECT_NE(list.find("5000          Bob"), std::string::npos) << c.what;
    }
}

TEST_F(LedgerFileTest, UnwritableLedgerIsReported) {
    EXPECT_FALSE(appendLedgerLine(dir + "/missing-dir/Score.dat", "1 x #y"));
    // The append fails without creating the missing directory.
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing-dir"));
    // Something other than a file in the ledger's place is unwritable, at once.
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
    EXPECT_FALSE(appendLedgerLine(dir + "/pipe", "1 x #y"));
    std::filesystem::create_directory(dir + "/folder");
    EXPECT_FALSE(appendLedgerLine(dir + "/folder", "1 x #y"));
}

}  // namespace
}  // namespace vorla
