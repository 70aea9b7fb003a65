// The JSON reader takes what any server sends: it reads the ranking's own
// answers and refuses, without throwing or recursing without end, the rest.
#include <gtest/gtest.h>

#include "records/json_reader.h"

namespace vorla {
namespace {

TEST(JsonReaderTest, ReadsTheServersAnswers) {
    const auto v = parseJson(
        " {\"difficulty\":\"Hard\",\"scores\":[{\"rank\":1,\"name\":\"\\u5c0f\\u660e \\u003cb\\u003e\\\"q\\\"\","
        "\"score\":999999999999999999,\"verified\":true,\"replay\":null,\"x\":-1.5e3,\"e\":\"\\ud83d\\ude00\"}],"
        "\"offset\":0}\n");
    ASSERT_TRUE(v);
    const JsonValue* scores = v->get("scores");
    ASSERT_TRUE(scores && scores->type == JsonValue::Type::Array);
    ASSERT_EQ(scores->items.size(), 1u);
    const JsonValue& e = scores->items[0];
    EXPECT_EQ(e.get("name")->string(), "小明 <b>\"q\"");
    // The number has 18 digits and must come back exact, so it cannot pass through a double.
    EXPECT_EQ(e.get("score")->integer(0, 999999999999999999LL), 999999999999999999LL);  // exact
    EXPECT_EQ(e.get("verified")->type, JsonValue::Type::Bool);
    EXPECT_EQ(e.get("replay")->type, JsonValue::Type::Null);
    EXPECT_FALSE(e.get("x")->integer(-10000, 10000));  // not a whole number as written
    EXPECT_EQ(e.get("e")->string(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(v->get("difficulty")->string(), "Hard");
    EXPECT_EQ(v->get("nothing"), nullptr);
    // integer(min, max) returns nullopt when the value lies outside the range asked; rank 1 is
    // below 2.
    EXPECT_EQ(e.get("rank")->integer(2, 5), std::nullopt);  // out of the range asked
}

TEST(JsonReaderTest, RefusesWhatIsNotJsonOrTooBig) {
    // Two levels more than kMaxJsonDepth must be refused without deep recursion.
    const std::string deep = std::string(kMaxJsonDepth + 2, '[') + std::string(kMaxJsonDepth + 2, ']');
    std::string many = "[";
    // The loop adds kMaxJsonValues + 1 numbers, plus the array itself, which is over the value
    // limit.
    for (size_t i = 0; i <= kMaxJsonValues; ++i) many += i ? ",0" : "0";
    many += "]";
    // The content alone is kMaxJsonBytes long, so the two quotes push the text past the byte
    // limit.
    const std::string huge = "\"" + std::string(kMaxJsonBytes, 'a') + "\"";
    for (const std::string& bad :
         {std::string(""), std::string("ok"), std::string("<html>"), std::string("{\"a\":1,}"),
          std::string("{\"a\" 1}"), std::string("[1 2]"), std::string("{\"a\":1} x"), std::string("\"open"),
          std::string("\"tab\there\""), std::string("\"\\x\""), std::string("\"\\ud800\""),
          std::string("\"\\udc00\""), std::string("01x"), std::string("-"), std::string("1."), std::string("tru"),
          std::string("{1:2}"), std::string(1000000, '['), deep, many, huge})
        EXPECT_FALSE(parseJson(bad)) << bad.substr(0, 40);
    // Exactly kMaxJsonDepth levels are accepted, so the depth limit is inclusive.
    EXPECT_TRUE(parseJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')));
}

}  // namespace
}  // namespace vorla
