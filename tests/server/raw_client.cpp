/*
 * Test-side helpers for talking to a server over raw loopback TCP. connectTo opens a connection,
 * optionally from a chosen 127.x.y.z source address. sendAll and streamUntilAnswered write bytes.
 * readResponse, statusOf and closedByPeer read back what the server did. streamUntilAnswered ties
 * these together: it keeps sending until the server has something to say, then reads one response.
 * procStatusKb reads the server's memory use from /proc.
 */
#include "server/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vorla::test {

int connectTo(int port, const std::string& source) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Binding before connect fixes the source address, and the zero port lets the kernel pick one.
    // This is how tests look like distinct clients.
    if (!source.empty()) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& data) {
    for (size_t at = 0; at < data.size();) {
        // With MSG_NOSIGNAL a vanished peer gives an error instead of a SIGPIPE that would end the
        // test process.
        const ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

std::string readResponse(int fd, int timeoutMs) {
    std::string got;
    for (;;) {
        // A response already complete in `got` is returned before any further wait.
        const size_t headEnd = got.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            size_t length = 0;
            std::string lower = got.substr(0, headEnd);
            for (char& c : lower) c = char(tolower(static_cast<unsigned char>(c)));
            const size_t cl = lower.find("content-length:");
            // Only Content-Length framing is understood. Without the header, a response ends at
            // its head; e.g. with "Content-Length: 3" it needs headEnd + 4 + 3 bytes.
            if (cl != std::string::npos) length = std::stoul(lower.substr(cl + 15));
            if (got.size() >= headEnd + 4 + length) return got;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return got;
        char buf[16384];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return got;
        got.append(buf, size_t(n));
    }
}

int statusOf(const std::string& response) {
    // Expects "HTTP/1.x NNN…", with the code at offset 9; e.g. "HTTP/1.1 413 Payload Too Large"
    // gives 413.
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return 0;
    return std::atoi(response.c_str() + 9);
}

bool closedByPeer(int fd, int timeoutMs) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // A timeout counts as still open.
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        // recv gives 0 on an orderly close and a negative value on a reset; any data is dropped
        // and reading goes on.
        if (n <= 0) return true;
    }
}

Streamed streamUntilAnswered(int fd, const std::string& head, const std::function<std::string()>& next) {
    Streamed out;
    bool sending = sendAll(fd, head);
    while (sending) {
        pollfd p{fd, POLLIN, 0};
        // A zero-timeout poll: once the server has answered or closed, sending stops, so
        // bodyBytesSent counts only what went before.
        if (poll(&p, 1, 0) > 0) break;
        const std::string chunk = next();
        if (chunk.empty()) break;
        sending = sendAll(fd, chunk);
        // The head is not counted, and a chunk counts only when it was sent whole.
        if (sending) out.bodyBytesSent += chunk.size();
    }
    out.response = readResponse(fd, 10000);
    return out;
}

long procStatusKb(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

}  // namespace vorla::test
