// One line per request on standard output, for operators who read it on a
// terminal or grep it: the client, what it asked, the answer and how long the
// whole exchange took. Everything a client sent is escaped, so a request can
// neither break a line, forge one, nor reorder the text around it.
#pragma once

#include <string>

namespace vorla::rank {

// `text` with every byte that is not printable UTF-8 written as \xNN: invalid
// sequences, C0 and C1 controls, DEL, the backslash itself, and the characters
// that reorder or hide text on a terminal (direction controls, line and
// paragraph separators).
// With `escapeSpace`, spaces too (a raw request line logged as one field).
std::string printableUtf8(const std::string& text, bool escapeSpace = false);

struct LogEntry {
    long long unixSeconds = 0;
    std::string client;  // empty: "-"
    std::string method;  // empty: "-" (the head never arrived whole, or was not HTTP)
    std::string target;  // or, when the head could not be parsed, its first line as sent
    bool rawTarget = false;
    int status = 0;
    size_t bytes = 0;    // body bytes sent
    double milliseconds = 0;
};

// "2026-12-13T05:00:00Z 127.0.0.1 GET /healthz 200 3 0.4ms", no newline.
std::string formatLogLine(const LogEntry& entry);

// Writes the line and a newline to standard output at once (threads share it).
void writeLogLine(const LogEntry& entry);

}  // namespace vorla::rank
