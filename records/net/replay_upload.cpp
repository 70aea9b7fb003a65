// The replay upload over libcurl: one detached thread per upload, so a slow
// or silent server can hold nothing of the game's.
#include "records/net/replay_upload.h"
#include "records/net/curl_request.h"

#include <curl/curl.h>

#include <fstream>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace vorla {

namespace {

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

long post(const std::string& url, const std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    struct curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
    headers = curl_slist_append(headers, "Expect:");  // send at once, no 100-continue round trip
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Only where the ranking host says: no redirects, nothing but HTTP(S).
    limitToOneHttpRequest(curl);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vorla");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

}  // namespace

std::string replayUploadUrl(const std::string& host) { return "http://" + host + "/replays"; }

namespace {

std::shared_future<long> inBackground(std::function<long()> work) {
    auto done = std::make_shared<std::promise<long>>();
    std::shared_future<long> result = done->get_future().share();
    try {
        std::thread([done, work = std::move(work)] { done->set_value(work()); }).detach();
    } catch (const std::system_error&) {
        done->set_value(0);  // no thread for it: the upload is skipped, the game goes on
    }
    return result;
}

}  // namespace

std::shared_future<long> uploadReplay(const std::string& url, std::string fileBytes) {
    return inBackground([url, bytes = std::move(fileBytes)] { return post(url, bytes); });
}

std::shared_future<long> uploadReplayFile(const std::string& url, const std::string& path) {
    return inBackground([url, path] {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(kMaxReplayUpload + 1, '\0');
        in.read(bytes.data(), std::streamsize(bytes.size()));
        const auto got = size_t(in.gcount());
        if (!in.eof() || got == 0 || got > kMaxReplayUpload) return 0L;
        bytes.resize(got);
        return post(url, bytes);
    });
}

}  // namespace vorla
