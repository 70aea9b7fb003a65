// Telling a player's UTF-8 text from GBK, and converting between them.
#include <gtest/gtest.h>

#include "surface/text_encoding.h"

namespace vorla {
namespace {

// decodePlayerText returns valid UTF-8 with any leading byte-order mark dropped, otherwise the
// bytes read as GBK, otherwise nullopt. Bytes that are not valid UTF-8 are compared with gbkToUtf8
// of the same bytes, and a byte-order mark before non-UTF-8 gives nullopt rather than GBK.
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
    // A character GBK has no code for makes the strict conversion return nullopt, as undecodable
    // GBK does below.
    EXPECT_EQ(utf8ToGbk("\xF0\x9F\x90\x91"), std::nullopt);  // not in GBK
    EXPECT_EQ(gbkToUtf8("\xFF\xFF"), std::nullopt);
}

// Each bad character becomes one '?' and the rest is kept. A GBK lead byte before a space gives
// '?' and keeps the space, while a cut-off two-byte UTF-8 sequence gives two '?', one for each
// byte. The 5000-byte run checks that a long prefix is copied unchanged.
TEST(TextEncodingTest, LossyConversionsMarkEachBadCharacterOnce) {
    const struct {
        const char* what;
        std::string gbk, utf8;
    } fromGbk[] = {
        {"plain", "\xC2\xB7" "A", "路A"},
        {"a user-defined code", "\xAA\xA1" "A", "?A"},
        {"a lead byte at the end", "A\x81", "A?"},
        {"a lead byte before ASCII it cannot pair with", "\x81 A", "? A"},
        {"bytes that lead nothing", "\xFF\xFF", "??"},
        {"a long run", std::string(5000, 'x') + "\xAA\xA1", std::string(5000, 'x') + "?"},
    };
    for (const auto& c : fromGbk) EXPECT_EQ(gbkToUtf8Lossy(c.gbk), c.utf8) << c.what;
    const struct {
        const char* what;
        std::string utf8, gbk;
    } toGbk[] = {
        {"plain", "路A", "\xC2\xB7" "A"},
        {"a character GBK lacks", "A\xF0\x9F\x90\x91" "B", "A?B"},
        {"a stray continuation byte", "\x80" "A", "?A"},
        {"a cut-off sequence", "A\xE8\xB7", "A??"},
    };
    for (const auto& c : toGbk) EXPECT_EQ(utf8ToGbkLossy(c.utf8), c.gbk) << c.what;
}

}  // namespace
}  // namespace vorla
