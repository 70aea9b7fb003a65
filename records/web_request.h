// The ranking request object: Open(method, url, async), send(), ReadyState
// (4 when the request has finished, whatever its outcome).
#pragma once

#include <cstddef>
#include <string>

namespace vorla {

// The most any answer may carry: a replay at its largest, with room to spare.
inline constexpr size_t kMaxResponseBytes = 256 * 1024 + 4096;

class WebRequest {
public:
    virtual ~WebRequest() = default;
    virtual void Open(const std::string& method, const std::string& url, bool async) = 0;
    virtual void send() = 0;
    virtual int ReadyState() = 0;
    // True when the finished request got a 2xx answer.
    virtual bool succeeded() = 0;
    // Gives up the request under way; ReadyState no longer matters for it.
    virtual void abort() {}
    // The body of the finished request's answer (at most kMaxResponseBytes;
    // a longer answer makes the request fail).
    virtual std::string responseText() { return {}; }
};

}  // namespace vorla
