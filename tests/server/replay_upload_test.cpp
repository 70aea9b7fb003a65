// The game's replay upload against a real server on 127.0.0.1: it posts the
// file as it is, reports the answer, follows no redirect, and a server that is
// not there is just an upload that did not happen.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "records/net/replay_upload.h"
#include "server/rank_process.h"

namespace vorla {
namespace {

const bool kNoProxy = [] {
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    return true;
}();

class StandIn {
public:
    StandIn() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound means listening: requests queue until the thread accepts them.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~StandIn() {
        server_.stop();
        thread_.join();
    }
    httplib::Server& server() { return server_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(ReplayUpload, PostsTheFileAsItIs) {
    StandIn s;
    std::string got, type;
    s.server().Post("/replays", [&](const httplib::Request& req, httplib::Response& res) {
        got = req.body;
        type = req.get_header_value("Content-Type");
        res.status = 200;
    });
    const std::string file("VRP\0\x01\xFE\r\n tail", 14);
    EXPECT_EQ(uploadReplay(replayUploadUrl(s.host()), file).get(), 200);
    EXPECT_EQ(got, file);
    EXPECT_EQ(type, "application/octet-stream");
}

TEST(ReplayUpload, FollowsNoRedirect) {
    StandIn s;
    std::atomic<int> elsewhere{0};
    s.server().Post("/replays", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/elsewhere", 307); });
    s.server().Post("/elsewhere", [&](const httplib::Request&, httplib::Response&) { ++elsewhere; });
    EXPECT_EQ(uploadReplay(replayUploadUrl(s.host()), "x").get(), 307);
    EXPECT_EQ(elsewhere, 0);
}

TEST(ReplayUpload, NoServerIsNoAnswer) {
    int port;
    {
        StandIn gone;
        port = std::stoi(gone.host().substr(10));
    }
    EXPECT_EQ(uploadReplay(replayUploadUrl("127.0.0.1:" + std::to_string(port)), "x").get(), 0);
}

TEST(ReplayUpload, RealServerRefusesWhatIsNoReplay) {
    test::TempDir dir;
    test::RankProcess server("sqlite:" + dir.path() + "/rank.db");
    const std::string url = replayUploadUrl("127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(uploadReplay(url, std::string(300 * 1024, 'x')).get(), 413);
    // vorla-rank always has its verifier: a 503 here would be a broken queue.
    EXPECT_EQ(uploadReplay(url, "not a replay").get(), 400);
}

}  // namespace
}  // namespace vorla
