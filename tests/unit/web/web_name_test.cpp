// The name the browser page asks before the first start: the same rules as
// NAME.txt at start-up and the Options screen, and a NAME.txt that the game's
// start-up reads back as the very same name.
#include <gtest/gtest.h>

#include "app/web_name.h"
#include "gameplay/game.h"
#include "support/fakes.h"
#include "surface/form1.h"

namespace vorla {
namespace {

TEST(WebName, RefusesWhatStartUpOrOptionsWouldRefuse) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"Mira", true},
        {"陈小羊", true},
        {"a b", true},
        {"", false},
        {"   ", false},
        {"\xE3\x80\x80", false},          // an ideographic space alone
        {"gelvi", false},                 // the shipped default
        {"tab\there", false},             // control characters garble the ledger
        {"del\x7F", false},
        {"\xC2\x85next", false},          // a C1 control
        {"\xFF\xFE", false},              // not UTF-8
        {"😀", false},                    // GBK cannot store it
        {"12345678901234567890123456789012", true},
        {"123456789012345678901234567890123", false},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", true},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(webNameProblem(c.name).empty(), c.ok) << c.name << ": " << webNameProblem(c.name);
}

// Saved by the page, read by the game's own start-up: the same name comes back.
TEST(WebName, SavedNameIsWhatStartUpReads) {
    // "茅" is C3 A9 in GBK, which is "é" read as UTF-8: it is kept as UTF-8 with a byte-order mark.
    for (const char* name : {"Mira", "陈小羊", "茅"}) {
        test::TempDir dir;
        ASSERT_EQ(webSaveName(dir.path(), name), "") << name;
        EXPECT_EQ(webStoredName(dir.path()), name);
        Form1 form;
        test::FakePlatform platform;
        platform.appPath = dir.path();
        test::RecordingMedia media;
        Game game(form, platform, media);
        EXPECT_EQ(game.readPlayerName(), name);
    }
}

TEST(WebName, StoredNameIsEmptyUnlessStartUpWouldTakeIt) {
    struct Case {
        const char* what;
        const char* bytes;  // nullptr: no NAME.txt at all
    } cases[] = {
        {"missing", nullptr},
        {"default", "gelvi\r\n"},
        {"empty first line", "\r\nMira\r\n"},
        {"not text", "\xFF\xFF\xFF\r\n"},
        {"too long", "123456789012345678901234567890123\r\n"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        if (c.bytes) dir.write("NAME.txt", c.bytes);
        EXPECT_EQ(webStoredName(dir.path()), "") << c.what;
    }
    test::TempDir dir;
    dir.write("NAME.txt", "\xB3\xC2\r\nnotes kept below\r\n");  // GBK, as a Windows editor writes it
    EXPECT_EQ(webStoredName(dir.path()), "陈");
}

TEST(WebName, RefusedNameLeavesTheFileAlone) {
    test::TempDir dir;
    dir.write("NAME.txt", "Mira\r\n");
    EXPECT_NE(webSaveName(dir.path(), "gelvi"), "");
    EXPECT_EQ(test::readFile(dir.path() + "/NAME.txt"), "Mira\r\n");
}

}  // namespace
}  // namespace vorla
