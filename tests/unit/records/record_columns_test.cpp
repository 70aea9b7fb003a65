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
        {"a name past its column keeps one space", "0             abcdefghijklmnopq           Pelora        Normal",
         "0               abcdefghijklmnopq Pelora       Normal"},
        {"a name equal to the heroine's", "5             Tavi          Tavi          Easy          ",
         "5               Tavi            Tavi           Easy"},
        // A row never wraps: that would push the newest games off the screen.
        {"a name of 32 Chinese characters is cut to fit the row",
         "123           路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路  Pelora        Lunatic       ",
         "123             路路路路路路路路路路路路路路路路路路… Pelora Lunatic"},
        {"a name of 32 letters fits without a cut",
         "99999999999999999999          nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn            Pelora        Lunatic       ",
         "99999999999999999999 nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn Pelora Lunatic"},
        {"a long score leaves less room for the name",
         "99999999999999999999          路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路路  Tavi          Easy          ",
         "99999999999999999999 路路路路路路路路路路路路路路路路路路… Tavi Easy"},
        {"fewer than four fields", "4000          Tavi          Easy          ", "4000          Tavi          Easy          "},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string header = kRecordHeader;
        EXPECT_EQ(alignRecordColumns(header + "\r\n" + c.listed), header + "\r\n" + c.shown);
    }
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
