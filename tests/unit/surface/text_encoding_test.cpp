// Telling a player's UTF-8 text from GBK, and converting between them.
#include <gtest/gtest.h>

#include "surface/text_encoding.h"

namespace vorla {
namespace {

TEST(TextEncodingTest, PlayerTextIsUtf8WhenItCanBeElseGbk) {
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::string> text;
    } cases[] = {
        {"ASCII", "Alice", "Alice"},
        {"UTF-8", "路人甲", "路人甲"},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF路人甲", "路人甲"},
        {"byte-order mark alone", "\xEF\xBB\xBF", ""},
        {"GBK", "\xC2\xB7\xC8\xCB\xBC\xD7", "路人甲"},
        {"GBK that starts like UTF-8", "\xC4\xE3\xBA\xC3", "你好"},
        {"overlong UTF-8 is GBK", "\xC0\x80", gbkToUtf8("\xC0\x80")},
        {"a UTF-16 surrogate is GBK", "\xED\xA0\x80", gbkToUtf8("\xED\xA0\x80")},
        {"past U+10FFFF is GBK", "\xF4\x90\x80\x80", gbkToUtf8("\xF4\x90\x80\x80")},
        {"a cut-off UTF-8 sequence is GBK", "A\xE8\xB7", gbkToUtf8("A\xE8\xB7")},
        {"neither", "\xFF\xFF", std::nullopt},
        {"byte-order mark then not UTF-8", "\xEF\xBB\xBF\xC2\xB7\xC8\xCB", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(decodePlayerText(c.bytes), c.text) << c.what;
}

TEST(TextEncodingTest, GbkRoundTripAndWhatItCannotHold) {
    const std::string text = "劫获羊只:★·Gelvi";
    auto gbk = utf8ToGbk(text);
    ASSERT_TRUE(gbk);
    EXPECT_EQ(gbk->size(), 18u);  // six double-byte characters, one byte each for the rest
    EXPECT_EQ(gbkToUtf8(*gbk), text);
    EXPECT_EQ(utf8ToGbk("\xF0\x9F\x90\x91"), std::nullopt);  // not in GBK
    EXPECT_EQ(gbkToUtf8("\xFF\xFF"), std::nullopt);
}

}  // namespace
}  // namespace vorla
