// The replay upload in the browser: one fetch() POST to the page's own server.
// The game never waits for it; the browser finishes it in the background.
#include "records/net/replay_upload.h"

#include <emscripten.h>

#include <fstream>
#include <map>
#include <memory>

#include "records/net/url_path.h"

namespace vorla {

namespace {

std::map<int, std::promise<long>>& pending() {
    static std::map<int, std::promise<long>> p;
    return p;
}

}  // namespace

}  // namespace vorla

// Called by the page when an upload has its answer (status 0: none came).
extern "C" EMSCRIPTEN_KEEPALIVE void vorla_upload_done(int token, int status) {
    auto& p = vorla::pending();
    auto it = p.find(token);
    if (it == p.end()) return;
    it->second.set_value(status);
    p.erase(it);
}

EM_JS(void, vorla_upload_start, (int token, const char* path, const unsigned char* bytes, int size), {
    // A copy: the game's buffer is gone by the time the request is sent.
    var body = HEAPU8.slice(bytes, bytes + size);
    var done = function(status) { Module._vorla_upload_done(token, status); };
    try {
        fetch(UTF8ToString(path), {
            method: 'POST', body: body, cache: 'no-store', credentials: 'same-origin', redirect: 'manual',
            headers: {'Content-Type': 'application/octet-stream'}
        }).then(function(r) {
            var status = r.type === 'opaqueredirect' ? 0 : r.status;
            return r.arrayBuffer().then(function() { done(status); }, function() { done(status); });
        }, function() { done(0); });
    } catch (e) {
        done(0);
    }
});

namespace vorla {

std::string replayUploadUrl(const std::string& host) { return "http://" + host + "/replays"; }

std::shared_future<long> uploadReplay(const std::string& url, std::string fileBytes) {
    static int nextToken = 1;
    const int token = nextToken++;
    std::shared_future<long> result = pending()[token].get_future().share();
    vorla_upload_start(token, pathAndQuery(url).c_str(), reinterpret_cast<const unsigned char*>(fileBytes.data()),
                       int(fileBytes.size()));
    return result;
}

std::shared_future<long> uploadReplayFile(const std::string& url, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(kMaxReplayUpload + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    const auto got = size_t(in.gcount());
    if (!in.eof() || got == 0 || got > kMaxReplayUpload) {
        // Not sent: the server would refuse it.
        std::promise<long> none;
        none.set_value(0);
        return none.get_future().share();
    }
    bytes.resize(got);
    return uploadReplay(url, std::move(bytes));
}

}  // namespace vorla
