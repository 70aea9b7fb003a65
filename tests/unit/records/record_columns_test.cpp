// The record screen lists each game's fields under their headings, whatever
// the ledger's print zones and whatever the face draws, and leaves a line it
// cannot read as it stands. The rules and the games (record_rules.h) are
// checked here in made-up faces, the renderer's test checks them in the real
// one: in the Ming face every character takes its columns at 8 pixels, but
// other faces draw scripts at other widths.
#include <gtest/gtest.h>

#include "surface/form1.h"
#include "unit/records/record_rules.h"

namespace vorla::test {
namespace {

// A face where Latin letters are 8 pixels, Cyrillic ones 14 and everything
// else (Chinese, the ellipsis, the marker) 16.
int wideCyrillic(const std::string& s) {
    int w = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        w += c < 0x80 ? 8 : c == 0xD0 || c == 0xD1 ? 14 : 16;
        i += utf8SequenceLength(c);
    }
    return w;
}

// A proportional face: wide W and m, narrow i and l.
int proportional(const std::string& s) {
    int w = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        w += c == 'W' || c == 'm' ? 13 : c == 'i' || c == 'l' ? 4 : c < 0x80 ? 8 : 17;
        i += utf8SequenceLength(c);
    }
    return w;
}

struct Face {
    const char* what;
    TextWidth width;
    bool ming;
};
const Face kFaces[] = {{"the Ming face", columnsWidth, true},
                       {"wide Cyrillic", wideCyrillic, false},
                       {"proportional", proportional, false}};

TEST(RecordColumns, EveryFieldStartsUnderItsHeadingAndOnlyTheNameIsCut) {
    Form1 form;
    const int labelWidth = int(form.scorelabel.Width) / kTwipsPerPixel;
    for (const Face& face : kFaces) {
        for (const RecordGame& g : kRecordGames) {
            SCOPED_TRACE(std::string(face.what) + ", " + g.what);
            std::string shownName;
            checkRecordRow(g, face.width, labelWidth, shownName);
            if (face.ming) {
                EXPECT_EQ(shownName != g.name, g.cutInMing) << shownName;
            }
        }
    }
}

TEST(RecordColumns, TheListLaysOutEachGameAndLeavesTheRestAsItStands) {
    const std::string header = kRecordHeader;
    const std::string game = listedLine("4000", "mira", "Tavi", "Easy");
    const struct {
        const char* what;
        std::string line;
        bool laidOut;
    } lines[] = {
        {"a game", game, true},
        {"three fields", "4000          Tavi          Easy          ", false},
        {"one field", "4000", false},
        {"spaces only", "      ", false},
        {"empty", "", false},
        {"another game", listedLine("77", "小明 two", "Pelora", "Lunatic"), true},
    };
    std::string list = header, expected = header;
    for (const auto& l : lines) {
        SCOPED_TRACE(l.what);
        const std::string shown = alignRecordRow(l.line);
        EXPECT_EQ(shown != l.line, l.laidOut) << shown;
        list += "\r\n" + l.line;
        expected += "\r\n" + shown;
    }
    // Every line by the same rule, in its place; the header as it is.
    EXPECT_EQ(alignRecordColumns(list), expected);
    EXPECT_EQ(alignRecordColumns(header), header);
    EXPECT_EQ(alignRecordColumns(""), "");
}

}  // namespace
}  // namespace vorla::test
