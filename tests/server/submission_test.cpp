// Parsing and checking the ranking GET without a server: the query grammar,
// each field's rule, names in UTF-8 and GBK, and escaping on the way out.
#include <gtest/gtest.h>

#include "records/md5.h"
#include "records/ranking.h"
#include "server/pages.h"
#include "server/rank_process.h"
#include "server/submission.h"

namespace vorla::rank {
namespace {

using test::saltOf;

// The game's own request for these values, built by the game's own code.
std::string gameTarget(const std::string& name, const std::string& score, const std::string& difficulty = "Normal",
                       const std::string& character = "Tavi", int sheep = 7) {
    // All tests build their request through the game's own code with a fixed client time, so the
    // salt and field layout match what the game sends and each case below changes one thing only.
    return test::rankingTarget(RankingEntry{name, score, "2026-12-12 10:00:00", difficulty, character, sheep});
}

TEST(Submission, AcceptsWhatTheGameSends) {
    // The name mixes '&', '=', a space and Chinese, which must survive escaping; Lunatic, Pelora
    // and 12 sheep are chosen so that none of the defaults could pass by accident.
    const Verdict v = checkSubmission(gameTarget("Ann & Bo = 小明 x", "123456", "Lunatic", "Pelora", 12));
    ASSERT_EQ(v.status, 200) << v.reason;
    EXPECT_EQ(v.submission.name, "Ann & Bo = 小明 x");
    EXPECT_EQ(v.submission.score, 123456);
    EXPECT_EQ(v.submission.time, "2026-12-12 10:00:00");
    EXPECT_EQ(v.submission.difficulty, "Lunatic");
    EXPECT_EQ(v.submission.character, "Pelora");
    EXPECT_EQ(v.submission.sheep, 12);
}

// Each case replaces the first occurrence of `from` in the good request with `to` and expects
// `status`; an empty `to` deletes the text.
struct Case {
    const char* what;
    std::string from, to;  // replaced in the game's good request
    int status;
};

TEST(Submission, EachFieldsRule) {
    const std::string good = gameTarget("ann", "500");
    // The good request contains this salt text, so the salt cases can find and replace it.
    const std::string salt = saltOf("500");
    // Eighteen nines: "9" + big gives the refused 19-digit score, and big alone is the longest
    // score accepted.
    const std::string big = std::string(18, '9');
    // 400 marks a request that does not parse or breaks a field's rule; 403 marks one that is well
    // formed but whose salt does not match, as the 18-digit case shows: it passes every field rule
    // and fails only on the salt of 500.
    const std::vector<Case> cases = {
        {"other game", "game=vorla", "game=other", 400},
        {"other mode", "mode=get", "mode=put", 400},
        {"no game", "game=vorla&", "", 400},
        {"empty score", "score=500", "score=", 400},
        {"score with a sign", "score=500", "score=-500", 400},
        {"score with a point", "score=500", "score=5.0", 400},
        {"19-digit score", "score=500&", "score=9" + big + "&", 400},
        {"18-digit score", "score=500&time", "score=" + big + "&time", 403},  // well formed, salt is 500's
        {"lower-case difficulty", "difficulty=Normal", "difficulty=normal", 400},
        {"unknown heroine", "character=Tavi", "character=Gelvi", 400},
        {"negative sheep", "sheep=7", "sheep=-7", 400},
        {"sheep not a number", "sheep=7", "sheep=seven", 400},
        {"empty name", "name=ann", "name=", 400},
        {"33-character name", "name=ann", "name=" + std::string(33, 'a'), 400},
        {"32-character name", "name=ann", "name=" + std::string(32, 'a'), 200},
        {"name with a tab", "name=ann", "name=a%09b", 400},
        {"name of zero-width spaces only", "name=ann", "name=%E2%80%8B%E2%80%8B", 400},
        {"name of spaces only", "name=ann", "name=%20%20", 400},
        {"name behind a right-to-left override", "name=ann", "name=%E2%80%AEnna", 400},
        {"name with an isolate inside", "name=ann", "name=a%E2%81%A6nn", 400},
        {"name with a zero-width joiner inside", "name=ann", "name=a%E2%80%8Dnn", 200},
        {"empty time", "time=2026-12-12%2010%3A00%3A00", "time=", 400},
        {"bad escape", "name=ann", "name=a%zz", 400},
        {"truncated escape", "name=ann", "name=a%4", 400},
        {"key given twice", "sheep=7", "sheep=7&sheep=8", 400},
        {"wrong salt", salt, saltOf("501"), 403},
        {"lower-case salt", salt, [&] { std::string s = salt; for (char& c : s) c = char(tolower(c)); return s; }(), 403},
        {"short salt", salt, salt.substr(1), 400},
        {"no salt", "&salt=" + salt, "", 400},
        {"unknown extra key", "sheep=7", "sheep=7&extra=1", 200},
    };
    for (const Case& c : cases) {
        std::string target = good;
        const size_t at = target.find(c.from);
        // A missing `from` stops the test here, so that the unmodified good request is never what
        // gets checked.
        ASSERT_NE(at, std::string::npos) << c.what;
        target.replace(at, c.from.size(), c.to);
        const Verdict v = checkSubmission(target);
        EXPECT_EQ(v.status, c.status) << c.what << ": " << target << " -> " << v.reason;
        // Every refusal must carry a reason.
        if (c.status != 200) {
            EXPECT_FALSE(v.reason.empty()) << c.what;
        }
    }
}

// "羊" is three bytes in UTF-8, so the 32 here make 96 bytes; passing with 32 and failing with 33
// shows that the limit counts characters, not bytes.
TEST(Submission, ThirtyTwoChineseCharactersFitTheName) {
    std::string name;
    for (int i = 0; i < 32; ++i) name += "羊";
    EXPECT_EQ(checkSubmission(gameTarget(name, "1")).status, 200);
    EXPECT_EQ(checkSubmission(gameTarget(name + "羊", "1")).status, 400);
}

TEST(Submission, RawGbkNameBecomesUtf8) {
    // "小明" in GBK, sent unescaped as an old client does.
    const std::string gbk = "\xD0\xA1\xC3\xF7";
    std::string target = gameTarget("ann", "42");
    // 8 is the length of "name=ann".
    target.replace(target.find("name=ann"), 8, "name=" + gbk);
    const Verdict v = checkSubmission(target);
    ASSERT_EQ(v.status, 200) << v.reason;
    EXPECT_EQ(v.submission.name, "小明");
    // Percent-escaped GBK is the same name.
    target = gameTarget("ann", "42");
    target.replace(target.find("name=ann"), 8, "name=%D0%A1%C3%F7");
    EXPECT_EQ(checkSubmission(target).submission.name, "小明");
}

TEST(Submission, BytesThatAreNeitherUtf8NorGbkAreRefused) {
    std::string target = gameTarget("ann", "42");
    // Both decodings must fail before the name is refused.
    target.replace(target.find("name=ann"), 8, "name=%FF%FF");
    EXPECT_EQ(checkSubmission(target).status, 400);
}

TEST(Submission, QueryGrammar) {
    // A target with no query, or with an empty one, gives an empty map rather than a failure.
    EXPECT_EQ(parseQuery("/x")->size(), 0u);
    EXPECT_EQ(parseQuery("/x?")->size(), 0u);
    // "&&" yields no key, "b=" and a bare "c" both map to empty, and the fragment after '#' is
    // dropped.
    const auto q = parseQuery("/x?a=1&&b=&c&d=%26%3D+#frag");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->at("a"), "1");
    EXPECT_EQ(q->at("b"), "");
    EXPECT_EQ(q->at("c"), "");
    EXPECT_EQ(q->at("d"), "&=+");  // '+' is a plus: the game escapes spaces as %20
    // A repeated key or a truncated escape makes the whole query fail.
    EXPECT_FALSE(parseQuery("/x?a=1&a=2"));
    EXPECT_FALSE(parseQuery("/x?a=%"));
}

TEST(Pages, ClientTextIsEscaped) {
    EXPECT_EQ(htmlEscape("<script>alert('x')</script> & \"q\""),
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;");
    EXPECT_EQ(jsonString("a\"b\\c\n</script>"), "\"a\\\"b\\\\c\\u000a\\u003c/script\\u003e\"");
    Entry e;
    e.name = "<img src=x onerror=alert(1)>";
    e.difficulty = "Hard";
    e.character = "Tavi";
    // The page, player page and JSON below all render the one entry whose name is markup.
    BoardView view{"Hard", "", 0, {e}};
    const std::string page = leaderboardPage(view);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_EQ(playerPage(e.name, {e}).find("<img"), std::string::npos);
    // The JSON must hold no '<' at all, not just the escaped name.
    EXPECT_EQ(entriesJson(view).find('<'), std::string::npos);
}

}  // namespace
}  // namespace vorla::rank
