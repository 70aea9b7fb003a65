// The route table handlers are ported onto: which handler a method and a
// decoded path reach, with what captures, and 404 against 405.
#include <gtest/gtest.h>

#include "server/http.h"

namespace vorla::rank {
namespace {

// Each case sends a raw target through decodePath and then Routes::find, as a request does, and
// checks the status, the handler reached, its lane and the first capture.
TEST(Routes, MethodAndDecodedPathPickTheHandler) {
    Routes routes;
    // Each handler answers with its own name, so calling the one found shows which route matched.
    auto named = [](std::string name) { return [name](const Request&) { Response r; r.body = name; return r; }; };
    routes.get("/healthz", named("health"));
    // The '.vrpx' case expects 404, so a pattern must match the whole decoded path, not a prefix;
    // group 1 is the replay number.
    routes.get(R"(/replays/(\d{1,18})\.vrp)", named("replay"));
    routes.post("/replays", named("upload"), Lane::Slow);
    routes.get("/player/(.+)", named("player"));
    // An empty handler means find must return no handler at all, for both 404 and 405.
    const struct {
        const char* method;
        std::string target;
        int status;
        std::string handler, capture;
        Lane lane;
    } cases[] = {
        {"GET", "/healthz", 200, "health", "", Lane::Quick},
        {"HEAD", "/healthz?x=1", 200, "health", "", Lane::Quick},
        {"POST", "/healthz", 405, "", "", Lane::Quick},
        {"GET", "/replays/42.vrp", 200, "replay", "42", Lane::Quick},
        {"GET", "/replays/42.vrpx", 404, "", "", Lane::Quick},
        {"POST", "/replays", 200, "upload", "", Lane::Slow},
        {"GET", "/replays", 405, "", "", Lane::Quick},
        {"GET", "/player/%E5%B0%8F%E6%98%8E?x", 200, "player", "小明", Lane::Quick},
        {"GET", "/player/a%2Fb%zz%4", 200, "player", "a/b%zz%4", Lane::Quick},  // a bad escape stays as sent
        {"GET", "/healthz/", 404, "", "", Lane::Quick},
        {"DELETE", "/nowhere", 404, "", "", Lane::Quick},
    };
    for (const auto& c : cases) {
        // The cases require HEAD to reach GET routes, a query after '?' to leave the match alone,
        // and a path known under another method to give 405 rather than 404.
        const Routes::Found f = routes.find(c.method, decodePath(c.target));
        EXPECT_EQ(f.status, c.status) << c.method << " " << c.target;
        if (c.handler.empty()) {
            EXPECT_EQ(f.handler, nullptr) << c.target;
            continue;
        }
        ASSERT_NE(f.handler, nullptr) << c.target;
        EXPECT_EQ((*f.handler)(Request{}).body, c.handler) << c.target;
        EXPECT_EQ(f.lane, c.lane) << c.target;
        if (!c.capture.empty()) {
            // matches[0] is the whole match, so one group gives exactly two entries.
            ASSERT_EQ(f.matches.size(), 2u) << c.target;
            EXPECT_EQ(f.matches[1], c.capture) << c.target;
        }
    }
}

// The two names differ only in letter case: lookup ignores case and returns the first one stored.
TEST(Routes, HeadersAreFoundInAnyLetterCase) {
    Request r;
    r.headers = {{"X-Forwarded-For", "203.0.113.7"}, {"x-forwarded-for", "second"}};
    ASSERT_NE(r.header("x-FORWARDED-for"), nullptr);
    EXPECT_EQ(*r.header("x-FORWARDED-for"), "203.0.113.7");
    EXPECT_EQ(r.header("Content-Length"), nullptr);
}

}  // namespace
}  // namespace vorla::rank
