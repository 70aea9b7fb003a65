// Raw sockets to a server on loopback, for the tests that play a hostile
// client: slow, silent, oversized or malformed, byte for byte.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vorla::test {

// A connected TCP socket to 127.0.0.1:port, from `source` (another loopback
// address, 127.x.y.z) when given; -1 on failure.
int connectTo(int port, const std::string& source = "");

// Sends all of `data` (false when the peer is gone).
bool sendAll(int fd, const std::string& data);

// Reads one HTTP response (head and Content-Length body), giving up after
// `timeoutMs` without progress; what arrived, possibly empty.
std::string readResponse(int fd, int timeoutMs = 30000);

// The status code of a response text, 0 when there is none.
int statusOf(const std::string& response);

// Whether the peer closed (or reset) the connection within `timeoutMs`;
// whatever it sent first is read and dropped.
bool closedByPeer(int fd, int timeoutMs);

// Sends `head`, then chunks from `next` (empty: no more) until the server
// answers or the connection breaks; the answer and how many body bytes went.
struct Streamed {
    std::string response;
    size_t bodyBytesSent = 0;
};
Streamed streamUntilAnswered(int fd, const std::string& head, const std::function<std::string()>& next);

// A field of /proc/PID/status in kB ("VmHWM", "VmRSS"); -1 when unreadable.
long procStatusKb(int pid, const std::string& field);

}  // namespace vorla::test
