// What the browser game sends to its page's server: only a path on that
// origin, whatever the URL it was handed.
#include <gtest/gtest.h>

#include "records/net/url_path.h"

namespace vorla {
namespace {

TEST(UrlPath, KeepsPathAndQueryOnlyAndNeverNamesAnotherHost) {
    const struct {
        const char* url;
        const char* path;
    } cases[] = {
        {"http://127.0.0.1:8080/index.php?name=%E9%99%88&score=12", "/index.php?name=%E9%99%88&score=12"},
        {"http://host/replays", "/replays"},
        {"https://host", "/"},
        {"http://host?x=1", "/?x=1"},
        {"http://host/a#frag", "/a"},
        {"/replays", "/replays"},
        {"", "/"},
        // A browser reads "//x" and "/\x" as another host: one slash stays.
        {"http://host//evil.example/x", "/evil.example/x"},
        {"http://host/\\evil.example/x", "/evil.example/x"},
        {"//evil.example/x", "/evil.example/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(pathAndQuery(c.url), c.path) << c.url;
}

}  // namespace
}  // namespace vorla
