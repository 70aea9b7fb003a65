// Label line breaking with a fixed-pitch measure: one unit per Latin
// character, two per Chinese character.
#include "surface/sdl/text_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorla {
namespace {

// Counts one unit for each ASCII byte and two for each UTF-8 lead byte, while continuation bytes
// (10xxxxxx) add nothing, so "STG熟" measures 3 + 2 = 5 however many bytes the character takes.
int measure(const std::string& s) {
    int w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = s[i];
        if (c < 0x80) {
            w += 1;
        } else if ((c & 0xC0) != 0x80) {
            w += 2;
        }
    }
    return w;
}

using Lines = std::vector<std::string>;

// Each case wraps its text at the given width and must give exactly the listed lines, so breaks,
// kept empty lines and the dropped carriage return are all checked.
TEST(TextWrap, Cases) {
    const struct {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"Start", 10, {"Start"}},
        {"Nextbomb: 12", 100, {"Nextbomb: 12"}},
        {"one two three", 7, {"one two", "three"}},
        // A word wider than the line stays whole; the label clips it.
        {"one two three", 3, {"one", "two", "three"}},
        {"Nextbomb:", 5, {"Nextbomb:"}},
        {"适合想用显卡做早餐的玩家", 8, {"适合想用", "显卡做早", "餐的玩家"}},
        // Closing punctuation stays with the character before it.
        {"满身疮痍!好", 8, {"满身疮", "痍!好"}},
        {"一二三，四", 6, {"一二", "三，四"}},
        {"STG熟练玩家", 7, {"STG熟练", "玩家"}},
        {"line one\r\nline two", 100, {"line one", "line two"}},
        {"a\n\nb", 10, {"a", "", "b"}},
        {"", 10, {""}},
    };
    // Streaming the text into the failure message names the case that broke.
    for (const auto& c : cases) EXPECT_EQ(wrapText(c.text, c.width, measure), c.lines) << c.text;
}

TEST(TextWrap, NoLineIsWiderThanTheLabel) {
    // The longest unbreakable run here is "coincidence," at 12 units, which is why every width
    // tried is at least 13.
    std::string text = "本游戏纯属虚构，与任何现实中的人物、团体及羊只均无关系。Any likeness is a coincidence, really.";
    for (int width : {13, 17, 30}) {  // all wider than the longest word
        for (const std::string& line : wrapText(text, width, measure)) EXPECT_LE(measure(line), width) << line;
    }
}

TEST(TextWrap, CaptionsAreClippedToWhatCanBeDrawn) {
    std::string many;
    // A thousand CRLF-terminated lines, far more than a caption may show.
    for (int i = 0; i < 1000; ++i) many += "line " + std::to_string(i) + "\r\n";
    const std::string clipped = clipCaption(many);
    // Exactly kMaxCaptionLines - 1 line breaks survive the clip.
    EXPECT_EQ(size_t(std::count(clipped.begin(), clipped.end(), '\n')), kMaxCaptionLines - 1);
    // The kept lines are the first ones, with their CRLF separator left as it was.
    EXPECT_EQ(clipped.compare(0, 14, "line 0\r\nline 1"), 0);

    std::string wide;
    // Each character here is three bytes in UTF-8, so the byte limit may fall inside one.
    for (int i = 0; i < 100000; ++i) wide += "路";
    const std::string cut = clipCaption("A" + wide + "\nB");
    // The first line is "A" plus as many whole characters as fit in the remaining
    // kMaxCaptionLineBytes - 1 bytes, then "\nB"; with a limit of 100 that is 1 + 99 + 2 = 102
    // bytes.
    EXPECT_EQ(cut.size(), 1 + (kMaxCaptionLineBytes - 1) / 3 * 3 + 2) << "whole characters only";
    // Only the over-long line is cut; the line after it is kept whole.
    EXPECT_EQ(cut.substr(cut.size() - 2), "\nB");
    // A caption under both limits comes back unchanged.
    EXPECT_EQ(clipCaption("short\ncaption"), "short\ncaption");
    // A single ASCII line is cut to exactly the byte limit, since every byte is a whole character.
    EXPECT_EQ(clipCaption(std::string(1 << 20, 'x')).size(), kMaxCaptionLineBytes);
}

}  // namespace
}  // namespace vorla
