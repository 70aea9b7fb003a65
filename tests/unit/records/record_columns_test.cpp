// The record screen lists each game's fields under their headings, whatever
// the ledger's print zones, and leaves a line it cannot read as it stands.
#include <gtest/gtest.h>

#include "records/ledger.h"
#include "records/record_columns.h"

namespace vorla {
namespace {

TEST(RecordColumns, TheHeadingsStartAtTheirColumns) {
    EXPECT_EQ(headingColumns(kRecordHeader), (std::vector<size_t>{0, 16, 32, 47}));
}

TEST(RecordColumns, FieldsStartUnderTheirHeadings) {
    struct Case {
        const char* what;
        const char* listed;  // as the ledger holds it, before "#"
        const char* shown;
    };
    const Case cases[] = {
        {"as the ledger pads it", "4000          windowtest    Tavi          Easy          ",
         "4000            windowtest      Tavi           Easy"},
        {"a Chinese name counts two columns a character", "123456        小明          Pelora        Lunatic       ",
         "123456          小明            Pelora         Lunatic"},
        {"a name with spaces", "80            A B  C        Tavi          Hard          ",
         "80              A B  C          Tavi           Hard"},
        // A name never runs into the heroine's column: it is cut, ending in
        // "…", so that one space is left before the heroine's heading.
        {"a name of 15 columns just fits", "0             abcdefghijklmno Pelora        Normal",
         "0               abcdefghijklmno Pelora         Normal"},
        {"a name of 17 letters is cut", "0             abcdefghijklmnopq           Pelora        Normal",
         "0               abcdefghijklm… Pelora         Normal"},
        {"a name equal to the heroine's", "5             Tavi          Tavi          Easy          ",
         "5               Tavi            Tavi           Easy"},
        {"a name of 32 Chinese characters",
         "123           路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路  Pelora        Lunatic       ",
         "123             路路路路路路…  Pelora         Lunatic"},
        {"a name of 32 letters",
         "99            nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn            Pelora        Lunatic       ",
         "99              nnnnnnnnnnnnn… Pelora         Lunatic"},
        {"a long score leaves less room for the name",
         "99999999999999999999          路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路  Tavi          Easy          ",
         "99999999999999999999 路路路路… Tavi           Easy"},
        {"a name with a space where it is cut", "7             abcdefghijkl   xyz Tavi          Easy",
         "7               abcdefghijkl…  Tavi           Easy"},
        {"fewer than four fields", "4000          Tavi          Easy          ", "4000          Tavi          Easy          "},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string header = kRecordHeader;
        EXPECT_EQ(alignRecordColumns(header + "\r\n" + c.listed), header + "\r\n" + c.shown);
    }
}

TEST(RecordColumns, NamesAreCutByTheirDrawnWidthWhateverTheScript) {
    // A face where Cyrillic letters are 14 pixels wide, Latin ones 8 and
    // Chinese 16: the name is cut where its drawn width reaches the heroine's
    // heading, not where its column count would.
    auto width = [](const std::string& s) {
        int w = 0;
        for (size_t i = 0; i < s.size();) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            w += c < 0x80 ? 8 : c == 0xD0 || c == 0xD1 ? 14 : 16;
            i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        }
        return w;
    };
    const std::string header = kRecordHeader;
    const std::string list = alignRecordColumns(
        header + "\r\n42            ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ  Tavi          Easy", width);
    const std::string row = list.substr(list.find("\r\n") + 2);
    ASSERT_NE(row.find("…"), std::string::npos) << row;
    const int heroineHeading = width(header.substr(0, header.find("机体")));
    EXPECT_LE(width(row.substr(0, row.find("…") + 3)) + 8, heroineHeading) << row;
    EXPECT_GE(width(row.substr(0, row.find("Tavi"))), heroineHeading) << row;
    EXPECT_LT(width(row.substr(0, row.find("Tavi"))), heroineHeading + 8) << row;
    // As many letters as fit: one more would reach the heading.
    EXPECT_GT(width(row.substr(0, row.find("…"))) + 14 + 16 + 8, heroineHeading) << row;
}

TEST(RecordColumns, EveryLineIsLaidOutAndTheHeaderAloneStaysAsItIs) {
    const std::string header = kRecordHeader;
    EXPECT_EQ(alignRecordColumns(header), header);
    const std::string two = header + "\r\n1             a             Tavi          Easy          " +
                            "\r\n2             b             Pelora        Hard          ";
    EXPECT_EQ(alignRecordColumns(two), header + "\r\n1               a               Tavi           Easy" +
                                           "\r\n2               b               Pelora         Hard");
}

}  // namespace
}  // namespace vorla
