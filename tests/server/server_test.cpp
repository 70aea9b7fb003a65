// The real vorla-rank on 127.0.0.1, on SQLite and on PostgreSQL: the GETs a
// game (or a forger) sends, the pages and the API that show them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <regex>

#include "records/md5.h"
#include "records/ranking.h"
#include "server/database.h"
#include "server/rank_process.h"
#include "server/store.h"

namespace vorla::rank {
namespace {

using test::httpGet;
using test::saltOf;

std::string target(const std::string& name, const std::string& score, const std::string& difficulty = "Normal",
                   const std::string& character = "Tavi", int sheep = 4,
                   const std::string& time = "2026-12-12 10:00:00") {
    return test::rankingTarget(RankingEntry{name, score, time, difficulty, character, sheep});
}

class ServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        url_ = test::freshDatabaseUrl(GetParam(), dir_);
        if (url_.empty()) GTEST_SKIP() << "PostgreSQL is not installed: " << test::PostgresCluster::instance().skipReason();
        server_ = std::make_unique<test::RankProcess>(url_, std::vector<std::string>{"--rate-limit", "1000"});
        db_ = openDatabase(url_, 1);
        store_ = std::make_unique<RankStore>(*db_);
    }
    int port() const { return server_->port(); }
    std::vector<Entry> games(const std::string& name) { return store_->playerGames(name, 100); }

    test::TempDir dir_;
    std::string url_;
    std::unique_ptr<test::RankProcess> server_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<RankStore> store_;
};

struct GetCase {
    const char* what;
    std::string target;
    int status;
    std::string storedName;  // empty: nothing is stored
};

// What the route adds to the field rules (their table is the checker's own
// test): each verdict becomes its status and body over real HTTP, names
// arrive whatever their bytes, and only what was accepted is stored.
TEST_P(ServerTest, GetCases) {
    const std::string gbk = "\xD0\xA1\xC3\xF7";  // "小明" in GBK
    std::string rawGbk = target("placeholder", "88");
    rawGbk.replace(rawGbk.find("placeholder"), 11, gbk);
    const std::vector<GetCase> cases = {
        {"good", target("good", "1200"), 200, "good"},
        {"a broken field", target("g5", "1", "Extra"), 400, ""},
        {"wrong salt", std::regex_replace(target("g9", "1"), std::regex(saltOf("1")), saltOf("2")), 403, ""},
        {"raw GBK name", rawGbk, 200, "小明"},
        {"name with & = space and Chinese", target("A&B = 羊 ", "99"), 200, "A&B = 羊 "},
        {"script in the name", target("<script>x</script>", "5"), 200, "<script>x</script>"},
    };
    for (const GetCase& c : cases) {
        const test::Reply r = httpGet(port(), c.target);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << c.target << " -> " << r.body;
        if (c.status == 200) {
            EXPECT_EQ(r.body, "OK\n") << c.what;
        } else {
            EXPECT_GT(r.body.size(), 1u) << c.what << " gives a reason";
        }
        if (!c.storedName.empty()) {
            EXPECT_EQ(games(c.storedName).size(), 1u) << c.what;
        }
    }
    // Nothing refused was stored: only the four good ones.
    EXPECT_EQ(db_->query("SELECT id FROM submissions").size(), 4u);
}

TEST_P(ServerTest, RepeatedSubmissionIsStoredOnce) {
    const std::string t = target("again", "3000");
    EXPECT_EQ(httpGet(port(), t).status, 200);
    EXPECT_EQ(httpGet(port(), t).status, 200);  // the client is told all is well
    EXPECT_EQ(games("again").size(), 1u);
    EXPECT_EQ(httpGet(port(), target("again", "3000", "Normal", "Tavi", 4, "2026-12-12 10:01:00")).status, 200);
    EXPECT_EQ(games("again").size(), 2u);
}

TEST_P(ServerTest, FloodFromOneAddressIsRefusedAcrossServers) {
    // Two servers on one database share the count: it lives in the database.
    test::RankProcess a(url_, {"--rate-limit", "3"}), b(url_, {"--rate-limit", "3"});
    EXPECT_EQ(httpGet(a.port(), target("f1", "1")).status, 200);
    EXPECT_EQ(httpGet(b.port(), target("f2", "1")).status, 200);
    // This server's own traffic above also came from 127.0.0.1 this minute,
    // unless the minute turned; either way the fourth in a row is refused.
    int refused = 0;
    for (int i = 0; i < 4; ++i) refused += httpGet(i % 2 ? a.port() : b.port(), target("f3", std::to_string(i))).status == 429;
    EXPECT_GE(refused, 2);
    EXPECT_EQ(httpGet(a.port(), "/healthz").status, 200);  // pages are not limited
}

TEST_P(ServerTest, BehindALoadBalancerTheForwardedClientCounts) {
    test::RankProcess lb(url_, {"--rate-limit", "1", "--trust-forwarded-for"});
    httplib::Client client("127.0.0.1", lb.port());
    auto from = [&](const std::string& chain, const std::string& score) {
        auto r = client.Get(target("lb", score), {{"X-Forwarded-For", chain}});
        return r ? r->status : 0;
    };
    EXPECT_EQ(from("203.0.113.7", "1"), 200);
    EXPECT_EQ(from("203.0.113.8", "2"), 200);
    // The balancer appends the address it saw; what the client wrote before it is not trusted.
    // (Should the minute turn between these requests, the next one is over the limit.)
    const bool refused = from("198.51.100.1, 203.0.113.7", "3") == 429 || from("198.51.100.2, 203.0.113.7", "4") == 429;
    EXPECT_TRUE(refused);
}

TEST_P(ServerTest, PageApiAndPlayer) {
    ASSERT_EQ(httpGet(port(), target("小明", "500", "Hard")).status, 200);
    ASSERT_EQ(httpGet(port(), target("bob", "900", "Hard", "Pelora")).status, 200);
    ASSERT_EQ(httpGet(port(), target("<b>carl</b>", "100", "Hard")).status, 200);

    const test::Reply page = httpGet(port(), "/?difficulty=Hard");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    const size_t bob = page.body.find(">bob<"), ming = page.body.find(">小明<"), carl = page.body.find("&lt;b&gt;carl");
    ASSERT_NE(bob, std::string::npos);
    ASSERT_NE(ming, std::string::npos);
    ASSERT_NE(carl, std::string::npos);
    EXPECT_LT(bob, ming);
    EXPECT_LT(ming, carl);
    EXPECT_EQ(page.body.find("<b>carl"), std::string::npos);

    const test::Reply tavi = httpGet(port(), "/?difficulty=Hard&character=Tavi");
    EXPECT_EQ(tavi.body.find(">bob<"), std::string::npos);
    EXPECT_NE(tavi.body.find(">小明<"), std::string::npos);
    EXPECT_EQ(httpGet(port(), "/?difficulty=Hell").status, 400);

    const test::Reply api = httpGet(port(), "/api/scores?difficulty=Hard&limit=2&offset=1");
    ASSERT_EQ(api.status, 200);
    EXPECT_EQ(api.contentType, "application/json; charset=utf-8");
    EXPECT_NE(api.body.find("\"rank\":2,"), std::string::npos) << api.body;
    EXPECT_NE(api.body.find("\"name\":\"小明\""), std::string::npos) << api.body;
    EXPECT_NE(api.body.find("\\u003cb\\u003ecarl"), std::string::npos) << api.body;
    EXPECT_EQ(api.body.find("bob"), std::string::npos) << api.body;
    for (const char* bad : {"/api/scores?limit=0", "/api/scores?limit=101", "/api/scores?offset=-1",
                            "/api/scores?character=x", "/api/scores?difficulty=x", "/api/scores?limit=%zz"})
        EXPECT_EQ(httpGet(port(), bad).status, 400) << bad;

    // A later, lower game of the same player comes first on the player's page.
    ASSERT_EQ(httpGet(port(), target("小明", "300", "Easy", "Pelora", 1, "2026-12-12 11:00:00")).status, 200);
    const test::Reply player = httpGet(port(), "/player/%E5%B0%8F%E6%98%8E");
    ASSERT_EQ(player.status, 200);
    EXPECT_NE(player.body.find("<h1>小明</h1>"), std::string::npos);
    const size_t newer = player.body.find(">300<"), older = player.body.find(">500<");
    ASSERT_NE(newer, std::string::npos);
    ASSERT_NE(older, std::string::npos);
    EXPECT_LT(newer, older) << "newest first";
    EXPECT_EQ(httpGet(port(), "/healthz").body, "ok\n");
    EXPECT_EQ(httpGet(port(), "/replays/999.vrp").status, 404);
    EXPECT_EQ(httpGet(port(), "/nothing").status, 404);
}

TEST_P(ServerTest, PlaceOfAGameJustTaken) {
    ASSERT_EQ(httpGet(port(), target("top", "900", "Hard")).status, 200);
    ASSERT_EQ(httpGet(port(), target("小明", "500", "Hard")).status, 200);
    ASSERT_EQ(httpGet(port(), target("other board", "9999", "Easy")).status, 200);
    const std::string time = "&time=2026-12-12%2010%3A00%3A00";
    const struct {
        const char* what;
        std::string target;
        int status;
        const char* body;  // 200: the whole answer; otherwise a part of it
    } cases[] = {
        {"second of two", "/api/place?difficulty=Hard&name=%E5%B0%8F%E6%98%8E&score=500" + time, 200,
         "{\"difficulty\":\"Hard\",\"place\":2,\"total\":2}\n"},
        {"first", "/api/place?difficulty=Hard&name=top&score=900" + time, 200,
         "{\"difficulty\":\"Hard\",\"place\":1,\"total\":2}\n"},
        {"no such game", "/api/place?difficulty=Hard&name=top&score=901" + time, 404, "no such game"},
        {"other difficulty", "/api/place?difficulty=Lunatic&name=top&score=900" + time, 404, "no such game"},
        {"no time", "/api/place?difficulty=Hard&name=top&score=900", 400, "needed"},
        {"empty name", "/api/place?difficulty=Hard&name=&score=900" + time, 400, "needed"},
        {"unknown difficulty", "/api/place?difficulty=Extra&name=top&score=900" + time, 400, "difficulty"},
        {"score not digits", "/api/place?difficulty=Hard&name=top&score=9e2" + time, 400, "score"},
        {"score too long", "/api/place?difficulty=Hard&name=top&score=" + std::string(19, '9') + time, 400, "score"},
        {"name too long", "/api/place?difficulty=Hard&name=" + std::string(33, 'n') + "&score=900" + time, 400, "name"},
        {"control in the name", "/api/place?difficulty=Hard&name=a%0Ab&score=900" + time, 400, "name"},
        {"time too long", "/api/place?difficulty=Hard&name=top&score=900&time=" + std::string(65, '1'), 400, "time"},
        {"bad escape", "/api/place?difficulty=Hard&name=%zz&score=900" + time, 400, "malformed"},
        {"key twice", "/api/place?difficulty=Hard&difficulty=Easy&name=top&score=900" + time, 400, "malformed"},
    };
    for (const auto& c : cases) {
        const test::Reply r = httpGet(port(), c.target);
        EXPECT_EQ(r.status, c.status) << c.what << " -> " << r.body;
        EXPECT_EQ(r.contentType, "application/json; charset=utf-8") << c.what;
        if (c.status == 200)
            EXPECT_EQ(r.body, c.body) << c.what;
        else
            EXPECT_NE(r.body.find(c.body), std::string::npos) << c.what << " -> " << r.body;
    }
}

TEST_P(ServerTest, OneLogLinePerRequestAndCleanStop) {
    httpGet(port(), target("logged", "10"));
    httpGet(port(), "/healthz");
    httpGet(port(), "/index.php?name=%0A2026 forged line");
    EXPECT_EQ(server_->stop(), 0);
    const std::string log = server_->log();
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(log.substr(at, end - at));
    ASSERT_EQ(lines.size(), 5u) << log;  // listening, three requests, stopped
    EXPECT_NE(lines[0].find("listening on"), std::string::npos);
    // A request is logged once answered, so two in a row may log in either order.
    auto logged = [&](const std::string& a, const std::string& b) {
        return std::count_if(lines.begin() + 1, lines.begin() + 4, [&](const std::string& l) {
            return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
        });
    };
    EXPECT_EQ(logged(" GET /index.php?game=vorla", " 200 "), 1) << log;
    EXPECT_EQ(logged(" GET /healthz", " 200 "), 1) << log;
    EXPECT_EQ(logged("%0A2026", " 400 "), 1) << log;  // the forged line break stays escaped
    EXPECT_EQ(lines[4], "vorla-rank stopped");
}

TEST_P(ServerTest, SigtermFinishesTheRequestInFlight) {
    // Half a replay sent, then SIGTERM: the server waits for the rest and answers.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A first request on the connection makes sure a worker is serving it.
    const std::string health = "GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n";
    ASSERT_GT(send(fd, health.data(), health.size(), 0), 0);
    std::string first;
    while (first.find("\r\n\r\nok\n") == std::string::npos) {
        char buf[512];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        ASSERT_GT(n, 0) << first;
        first.append(buf, size_t(n));
    }
    const std::string body(1000, 'x');
    const std::string head = "POST /replays HTTP/1.1\r\nHost: t\r\nContent-Length: 1000\r\n\r\n";
    ASSERT_GT(send(fd, (head + body.substr(0, 500)).data(), head.size() + 500, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the worker is reading the body
    server_->signalStop();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(server_->running());
    ASSERT_GT(send(fd, body.data() + 500, 500, 0), 0);
    char reply[256] = {};
    ASSERT_GT(recv(fd, reply, sizeof reply - 1, 0), 0);
    close(fd);
    EXPECT_EQ(std::string(reply).rfind("HTTP/1.1 400", 0), 0u) << reply;  // answered: not a replay
    EXPECT_EQ(server_->stop(), 0);
}

TEST_P(ServerTest, ReplayBodiesOutOfBounds) {
    EXPECT_EQ(test::httpPost(port(), "/replays", "").status, 400);
    EXPECT_EQ(test::httpPost(port(), "/replays", std::string(256 * 1024 + 1, 'x')).status, 413);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ServerTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, ServerTest, ::testing::Values("postgresql"));

}  // namespace
}  // namespace vorla::rank
