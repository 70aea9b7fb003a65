// fetch() behind the web request interface; see fetch_request.h.
#include "records/net/web/fetch_request.h"
#include "records/net/url_path.h"

#include <emscripten.h>

namespace vorla {

// The page keeps each request's state in a table of its own; the game polls
// it, as it polls a request thread on the desktop. States: 1 opened but not
// sent, 3 under way, 4 finished; the answer's status and body are kept beside it.
EM_JS(int, vorla_fetch_start, (const char* path, int maxBytes), {
    var table = Module.vorlaFetches || (Module.vorlaFetches = {next: 1});
    var id = table.next++;
    var entry = {state: 3, status: 0, body: null,
                 controller: (typeof AbortController !== 'undefined') ? new AbortController() : null};
    table[id] = entry;
    // The answer is read a piece at a time and dropped (status 0) as soon as
    // it passes the bound, so a server cannot fill the page's memory.
    function tooBig() {
        entry.status = 0;
        entry.body = null;
        if (entry.controller) entry.controller.abort();
    }
    function readAll(r) {
        var declared = Number(r.headers.get('Content-Length'));
        if (declared > maxBytes) { tooBig(); return; }
        if (!r.body || !r.body.getReader) {
            return r.arrayBuffer().then(function(buf) {
                if (buf.byteLength > maxBytes) tooBig(); else entry.body = new Uint8Array(buf);
            });
        }
        var reader = r.body.getReader();
        var parts = [];
        var total = 0;
        function next() {
            return reader.read().then(function(step) {
                if (step.done) {
                    var all = new Uint8Array(total);
                    var at = 0;
                    parts.forEach(function(p) { all.set(p, at); at += p.length; });
                    entry.body = all;
                    return;
                }
                total += step.value.length;
                if (total > maxBytes) { reader.cancel().catch(function() {}); tooBig(); return; }
                parts.push(step.value);
                return next();
            });
        }
        return next();
    }
    try {
        fetch(UTF8ToString(path), {
            method: 'GET', cache: 'no-store', credentials: 'same-origin', redirect: 'manual',
            signal: entry.controller ? entry.controller.signal : undefined
        }).then(function(r) {
            entry.status = r.type === 'opaqueredirect' ? 0 : r.status;
            return readAll(r);
        }).catch(function() {
            // A body cut short is no answer, whatever its status said.
            entry.status = 0;
            entry.body = null;
        }).then(function() { entry.state = 4; });
    } catch (e) {
        entry.state = 4;
    }
    return id;
});

EM_JS(int, vorla_fetch_body_size, (int id), {
    var e = Module.vorlaFetches && Module.vorlaFetches[id];
    return e && e.state === 4 && e.body ? e.body.length : 0;
});

EM_JS(void, vorla_fetch_body_copy, (int id, char* to), {
    var e = Module.vorlaFetches && Module.vorlaFetches[id];
    if (e && e.body) HEAPU8.set(e.body, to);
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
        id_ = vorla_fetch_start(path_.c_str(), int(kMaxResponseBytes));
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
    std::string responseText() override {
        if (!succeeded()) return {};
        const int size = vorla_fetch_body_size(id_);
        if (size <= 0 || size_t(size) > kMaxResponseBytes) return {};
        std::string body(size_t(size), '\0');
        vorla_fetch_body_copy(id_, body.data());
        return body;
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
