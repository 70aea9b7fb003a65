// libcurl behind the web request interface.
#include "records/net/curl_request.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace vorla {

namespace {

// What the game thread and a request's thread share. The thread keeps its
// own reference, so an abandoned request finishes quietly in the background.
struct Transfer {
    std::string url;
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
    std::string body;  // written by the request's thread until done
};

// Keeps the answer, up to the limit; a longer one stops the transfer, which
// then counts as failed, so a hostile server cannot fill the game's memory.
size_t keep(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (body->size() + n > kMaxResponseBytes) return 0;
    body->append(data, n);
    return n;
}

}  // namespace

void limitToOneHttpRequest(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85 names protocols as text
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
}

namespace {

void run(std::shared_ptr<Transfer> t) {
    CURL* curl = curl_easy_init();
    bool ok = false;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        limitToOneHttpRequest(curl);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);  // the game gives up sooner
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vorla");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t->body);
        if (curl_easy_perform(curl) == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            ok = status >= 200 && status < 300;
        }
        curl_easy_cleanup(curl);
    }
    t->ok = ok;
    t->done = true;
}

class CurlRequest : public WebRequest {
public:
    void Open(const std::string&, const std::string& url, bool) override {
        transfer_ = std::make_shared<Transfer>();
        transfer_->url = url;
    }
    void send() override {
        if (!transfer_ || started_ == transfer_) return;
        started_ = transfer_;
        try {
            std::thread(run, transfer_).detach();
        } catch (const std::system_error&) {
            transfer_->done = true;  // no thread to send it: a failed request, not a crash
        }
    }
    int ReadyState() override {
        if (!transfer_) return 0;
        if (started_ != transfer_) return 1;
        return transfer_->done ? 4 : 3;
    }
    bool succeeded() override { return transfer_ && transfer_->done && transfer_->ok; }
    std::string responseText() override { return transfer_ && transfer_->done ? transfer_->body : std::string(); }
    void abort() override {
        transfer_.reset();
        started_.reset();
    }

private:
    std::shared_ptr<Transfer> transfer_;
    std::shared_ptr<Transfer> started_;
};

}  // namespace

std::unique_ptr<WebRequest> makeCurlRequest() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    if (!ready) return nullptr;
    return std::make_unique<CurlRequest>();
}

}  // namespace vorla
