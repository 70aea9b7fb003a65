// fetch() behind the web request interface; see fetch_request.h.
#include "records/net/web/fetch_request.h"
#include "records/net/url_path.h"

#include <emscripten.h>

namespace vorla {

// The page keeps each request's state in a table of its own; the game polls
// it, as it polls a request thread on the desktop. States: 1 opened but not
// sent, 3 under way, 4 finished; the answer's status is kept beside it.
EM_JS(int, vorla_fetch_start, (const char* path), {
    var table = Module.vorlaFetches || (Module.vorlaFetches = {next: 1});
    var id = table.next++;
    var entry = {state: 3, status: 0, controller: (typeof AbortController !== 'undefined') ? new AbortController() : null};
    table[id] = entry;
    try {
        fetch(UTF8ToString(path), {
            method: 'GET', cache: 'no-store', credentials: 'same-origin', redirect: 'manual',
            signal: entry.controller ? entry.controller.signal : undefined
        }).then(function(r) {
            // The body is not needed; reading it lets the connection be reused.
            entry.status = r.type === 'opaqueredirect' ? 0 : r.status;
            return r.arrayBuffer();
        }).catch(function() {}).then(function() { entry.state = 4; });
    } catch (e) {
        entry.state = 4;
    }
    return id;
});

EM_JS(int, vorla_fetch_state, (int id), {
    var e = Module.vorlaFetches && Module.vorlaFetches[id];
    return e ? e.state : 4;
});

EM_JS(int, vorla_fetch_status, (int id), {
    var e = Module.vorlaFetches && Module.vorlaFetches[id];
    return e ? e.status : 0;
});

EM_JS(void, vorla_fetch_forget, (int id, int abort), {
    var e = Module.vorlaFetches && Module.vorlaFetches[id];
    if (!e) return;
    if (abort && e.state !== 4 && e.controller) e.controller.abort();
    delete Module.vorlaFetches[id];
});

namespace {

class FetchRequest : public WebRequest {
public:
    ~FetchRequest() override { forget(true); }
    void Open(const std::string&, const std::string& url, bool) override {
        forget(true);
        path_ = pathAndQuery(url);
        opened_ = true;
    }
    void send() override {
        if (!opened_ || id_ != 0) return;
        id_ = vorla_fetch_start(path_.c_str());
    }
    int ReadyState() override {
        if (!opened_) return 0;
        if (id_ == 0) return 1;
        return vorla_fetch_state(id_);
    }
    bool succeeded() override {
        if (id_ == 0 || vorla_fetch_state(id_) != 4) return false;
        const int status = vorla_fetch_status(id_);
        return status >= 200 && status < 300;
    }
    void abort() override {
        forget(true);
        opened_ = false;
    }

private:
    void forget(bool abortIt) {
        if (id_ != 0) vorla_fetch_forget(id_, abortIt ? 1 : 0);
        id_ = 0;
    }
    std::string path_;
    bool opened_ = false;
    int id_ = 0;
};

}  // namespace

std::unique_ptr<WebRequest> makeFetchRequest() { return std::make_unique<FetchRequest>(); }

}  // namespace vorla
