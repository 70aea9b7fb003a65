// The browser game through the real vorla-rank: what goes over the wire
// (types, one layer of gzip, conditional requests, HEAD), path attacks sent
// byte for byte, and /watch/<id> for a game verified by its replay.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/md5.h"
#include "records/ranking.h"
#include "replay/format.h"
#include "server/rank_process.h"
#include "support/replay_rig.h"

namespace vorla::rank {
namespace {

// Unpacks exactly one gzip stream (windowBits 15 + 16 accepts only the gzip wrapper) in a single
// inflate call into a 4 MiB buffer. On failure it returns a marker string instead of aborting, so
// the mismatch appears in the compared text.
std::string gunzip(const std::string& packed) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return "(no zlib)";
    // Fixed 4 MiB output; a larger body stops short of the stream end and yields the marker.
    std::string out(4 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // Trimmed to what was written before the end check, so the buffer never leaks trailing zeros.
    out.resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : "(not one gzip stream)";
}

// Sends `request` byte for byte and reads the answer to the end; nothing in
// between (no client library) tidies the path.
std::string raw(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A 10-second receive timeout makes recv fail instead of blocking forever when the server
    // never closes.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return "";
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string out;
    char buf[65536];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, size_t(n));
    ::close(fd);
    return out;
}

// Status 0 means no HTTP response arrived at all.
struct Answer {
    int status = 0;
    httplib::Headers headers;
    std::string body;  // as sent: still gzipped when it came so
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        // "(none)" tells a missing header apart from one sent with an empty value.
        return it == headers.end() ? "(none)" : it->second;
    }
    // Lets a test check that a header is absent or was sent only once.
    size_t count(const std::string& name) const { return headers.count(name); }
};

Answer fetch(int port, const std::string& target, const httplib::Headers& headers = {}, bool head = false) {
    httplib::Client client("127.0.0.1", port);
    client.set_decompress(false);  // see what the server sent
    client.set_read_timeout(30);
    // With head true a HEAD request is sent, so the body stays empty while the headers describe
    // the full answer.
    const auto r = head ? client.Head(target.c_str(), headers) : client.Get(target.c_str(), headers);
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.headers = r->headers;
    a.body = r->body;
    return a;
}

// A page and a script big enough that every layer would like to compress them.
struct SiteFolder {
    test::TempDir root;
    std::string site, index, js, wasm;
    // root is declared before site, so the temporary folder exists when site is built from its
    // path.
    SiteFolder() : site(root.path() + "/site") {
        index = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Vorla</title></head><body>";
        for (int i = 0; i < 200; ++i) index += "<p>line " + std::to_string(i) + "</p>\n";
        index += "<script src=\"vorla.js\"></script></body></html>\n";
        for (int i = 0; i < 500; ++i) js += "var v" + std::to_string(i) + " = " + std::to_string(i * i) + ";\n";
        // An 8-byte module header followed by 4000 identical bytes, large and very compressible.
        wasm = std::string("\0asm\1\0\0\0", 8) + std::string(4000, '\x05');
        ::mkdir(site.c_str(), 0755);
        root.write("site/index.html", index);
        root.write("site/vorla.js", js);
        root.write("site/vorla.wasm", wasm);
        // Written beside the site folder, not inside it, so any path that escapes the folder has
        // something to leak.
        root.write("secret.txt", "SECRET-BESIDE-THE-SITE");
    }
};

class SiteHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<test::RankProcess>("sqlite:" + db_.path() + "/rank.db",
                                                      std::vector<std::string>{"--site", folder_.site});
        const std::string log = server_->log();
        const size_t at = log.find("build ");
        ASSERT_NE(at, std::string::npos) << log;
        // The log is expected to carry "build " followed by the 12-character build name, so at + 6
        // skips that word; a log holding "build 0123456789ab" gives "/play/b0123456789ab/", the
        // folder the tests address directly.
        build_ = "/play/b" + log.substr(at + 6, 12) + "/";
    }
    int port() const { return server_->port(); }
    // Declared before server_, so the files exist when the server starts and are removed only
    // after server_ is destroyed (members are destroyed in reverse order).
    SiteFolder folder_;
    test::TempDir db_;
    std::unique_ptr<test::RankProcess> server_;
    std::string build_;
};

TEST_F(SiteHttpTest, OneLayerOfGzipAndOnlyWhenAsked) {
    struct Case {
        std::string target;
        const char* acceptEncoding;  // nullptr: no header
        bool gzip;
        std::string type;
    };
    const std::string html = "text/html; charset=utf-8", js = "text/javascript; charset=utf-8";
    for (const Case& c : std::vector<Case>{{"/play/", "gzip, deflate, br", true, html},
                                           {"/play/", nullptr, false, html},
                                           {"/play/", "gzip;q=0, deflate", false, html},
                                           {build_ + "vorla.js", "gzip", true, js},
                                           {build_ + "vorla.js", "identity", false, js},
                                           {build_ + "vorla.wasm", "gzip", true, "application/wasm"}}) {
        SCOPED_TRACE(c.target + " " + (c.acceptEncoding ? c.acceptEncoding : "(no Accept-Encoding)"));
        httplib::Headers h;
        if (c.acceptEncoding) h.emplace("Accept-Encoding", c.acceptEncoding);
        const Answer a = fetch(port(), c.target, h);
        ASSERT_EQ(a.status, 200);
        EXPECT_EQ(a.header("Content-Type"), c.type);
        // Vary is expected on plain answers too, so caches keep the packed and the plain forms
        // apart.
        EXPECT_EQ(a.header("Vary"), "Accept-Encoding");
        EXPECT_EQ(a.count("Content-Encoding"), c.gzip ? 1u : 0u);
        // The length must match the bytes as sent, which is the compressed size when gzipped.
        EXPECT_EQ(a.header("Content-Length"), std::to_string(a.body.size()));
        const std::string plain = c.gzip ? gunzip(a.body) : a.body;
        // The entry page is only searched for its last line, not compared whole, so the server may
        // add to it.
        if (c.target == "/play/")
            EXPECT_NE(plain.find("<p>line 199</p>"), std::string::npos) << plain.substr(0, 200);
        else
            EXPECT_EQ(plain, c.target.find(".js") != std::string::npos ? folder_.js : folder_.wasm);
    }
}

TEST_F(SiteHttpTest, RevisitsAndHeadCostNoBody) {
    const Answer page = fetch(port(), "/play/", {{"Accept-Encoding", "gzip"}});
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.header("Cache-Control"), "no-cache");
    // Sending back the page's own ETag must yield a 304 with no body and the same tag.
    const Answer again = fetch(port(), "/play/", {{"Accept-Encoding", "gzip"}, {"If-None-Match", page.header("ETag")}});
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(again.header("ETag"), page.header("ETag"));

    const Answer file = fetch(port(), build_ + "vorla.wasm");
    // 31536000 seconds is 365 days; files under the build folder are cached as immutable.
    EXPECT_EQ(file.header("Cache-Control"), "public, max-age=31536000, immutable");
    const Answer head = fetch(port(), build_ + "vorla.wasm", {}, true);
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    // The HEAD request sends no Accept-Encoding, so the length is that of the raw file.
    EXPECT_EQ(head.header("Content-Length"), std::to_string(folder_.wasm.size()));
}

TEST_F(SiteHttpTest, PathAttacksSentRawAreRefused) {
    const std::string targets[] = {
        "/play/../secret.txt", "/play/../../secret.txt", "/play/%2e%2e/secret.txt", "/play/%2E%2E%2Fsecret.txt",
        "/play/..%2f..%2fsecret.txt", "/play/%252e%252e/secret.txt", "/play/..\\secret.txt",
        "/play/%5c..%5csecret.txt", "/play/vorla.js%00", "/play/%00../secret.txt", build_ + "../secret.txt",
        build_ + "%2e%2e/secret.txt", "/watch/..%2f..%2fsecret.txt", "/watch/1%2f..%2f..%2fsecret.txt",
        "/play/" + folder_.root.path() + "/secret.txt", "/play/%2f" + folder_.root.path().substr(1) + "/secret.txt",
        "/play/./../secret.txt", "/play//../secret.txt",
    };
    for (const std::string& t : targets) {
        SCOPED_TRACE(t);
        // Connection: close lets the server end the connection, which is what stops raw's read
        // loop.
        const std::string answer = raw(port(), "GET " + t + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // At least 12 bytes are needed for the status substring below.
        ASSERT_GE(answer.size(), 12u) << "no answer";
        // "HTTP/1.1 " is 9 characters, so the three-digit status starts at offset 9.
        const std::string status = answer.substr(9, 3);
        EXPECT_TRUE(status == "400" || status == "404") << answer.substr(0, 200);
        EXPECT_EQ(answer.find("SECRET-BESIDE"), std::string::npos);
    }
    // The server is still there for everyone else.
    EXPECT_EQ(fetch(port(), "/play/").status, 200);
}

// A game played by the test bot, its ranking GET and its replay.
struct VerifiedGame {
    std::string rankingTarget, replay, board;
};

const VerifiedGame& verifiedGame() {
    // A function-local static plays the game once per test process and shares it across tests.
    static const VerifiedGame game = [] {
        test::TempDir dir;
        test::RecordingRig rig(dir.path());
        rig.game.playerName = "watcher";
        test::Bot(33).play(rig, 1, 1);
        const ReplayFile& r = rig.replays.recorder().lastReplay();
        // The board address is built from the replay's own difficulty, so the page queried is the
        // one that lists this game.
        return VerifiedGame{test::rankingTarget(r), encodeReplay(r),
                            "/?difficulty=" + difficultyName(r.start.difficulty)};
    }();
    return game;
}

TEST_F(SiteHttpTest, WatchingNeedsAVerifiedReplay) {
    const VerifiedGame& g = verifiedGame();
    // The game is only ranked here; its replay is uploaded later, so the first half sees it
    // unverified.
    ASSERT_EQ(test::httpGet(port(), g.rankingTarget).status, 200);
    // Listed but not verified yet: nothing to watch, no ▶.
    const std::string& board = g.board;
    std::string page = test::httpGet(port(), board).body;
    EXPECT_NE(page.find("href=\"/play/\""), std::string::npos) << "no link to the game";
    EXPECT_EQ(page.find("/watch/"), std::string::npos);
    EXPECT_EQ(fetch(port(), "/watch/1").status, 404);

    const test::Reply up = test::uploadReplay(port(), g.replay);
    ASSERT_EQ(up.status, 200) << up.body;
    const size_t at = up.body.find("\"replay\":\"/replays/");
    ASSERT_NE(at, std::string::npos) << up.body;
    // 19 is the length of "replay":"/replays/" with its quotes and colon; a body holding
    // "/replays/5.vrp" gives id "5".
    const std::string id = up.body.substr(at + 19, up.body.find(".vrp", at) - at - 19);

    page = test::httpGet(port(), board).body;
    EXPECT_NE(page.find("<a class=\"watch\" href=\"/watch/" + id + "\""), std::string::npos) << page;
    const Answer watch = fetch(port(), "/watch/" + id);
    EXPECT_EQ(watch.status, 200);
    EXPECT_EQ(watch.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(watch.body.find("<base href=\"" + build_ + "\">"), std::string::npos);
    // The next id has no verified replay and must not be watchable.
    EXPECT_EQ(fetch(port(), "/watch/" + std::to_string(std::stoll(id) + 1)).status, 404);
}

TEST(SiteHttp, WithoutASiteThereIsNoGameAndNoLink) {
    test::TempDir db;
    test::RankProcess server("sqlite:" + db.path() + "/rank.db");
    // Without --site, both /play/ and /watch/ are unknown paths.
    EXPECT_EQ(fetch(server.port(), "/play/").status, 404);
    EXPECT_EQ(fetch(server.port(), "/watch/1").status, 404);
    EXPECT_EQ(test::httpGet(server.port(), "/").body.find("/play/"), std::string::npos);
}

TEST(SiteHttp, AFolderThatCannotBeServedStopsTheStart) {
    test::TempDir db;
    // Starting the process is expected to throw when the site folder is missing.
    EXPECT_THROW(test::RankProcess("sqlite:" + db.path() + "/rank.db",
                                   std::vector<std::string>{"--site", db.path() + "/no-such-folder"}),
                 std::runtime_error);
}

}  // namespace
}  // namespace vorla::rank
