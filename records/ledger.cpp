// Writing and reading the score ledger.
#include "records/ledger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "records/md5.h"
#include "surface/data_file.h"
#include "surface/text_encoding.h"

namespace vorla {

namespace {

constexpr size_t kPrintZone = 14;

// Pads to the start of the next print zone, always with at least one space so
// the reader can find the end of the score.
void padToNextZone(std::string& line) {
    size_t next = (line.size() / kPrintZone + 1) * kPrintZone;
    line.append(next - line.size(), ' ');
}

// The longest line the game writes is about 140 bytes (a 20-digit score, a
// name of 32 double-byte characters, the heroine, the difficulty, the check);
// anything much longer was not written by the game and cannot be shown.
constexpr size_t kMaxLineBytes = 256;
// A score is a whole number of at most 20 digits (scoreDigits stays within
// 19); a longer field is not ours and would only cost a long digest.
constexpr size_t kMaxScoreDigits = 20;

bool isScoreField(const std::string& field) {
    if (field.empty() || field.size() > kMaxScoreDigits) return false;
    for (char c : field)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string checkField(md5& engine, const std::string& digits) {
    return engine.Md5_String_Calc(digits + kSigningKey);
}

}  // namespace

std::string scoreDigits(const std::string& scoreCaption) {
    double value = std::strtod(scoreCaption.c_str(), nullptr);
    if (!std::isfinite(value)) value = 0;
    value = std::floor(std::fabs(value));
    // No score comes near 2^63; should a caption claim more, it is held there
    // rather than converted out of range.
    constexpr double kLimit = 9223372036854775807.0;  // rounds to 2^63
    if (value >= kLimit) return std::to_string(std::numeric_limits<long long>::max());
    return std::to_string(static_cast<long long>(value));
}

std::string ledgerLine(md5& engine, const std::string& scoreCaption, const std::string& playerName,
                       const std::string& heroine, const std::string& difficultyName) {
    std::string line;
    for (const std::string* field : {&scoreCaption, &playerName, &heroine, &difficultyName}) {
        line += utf8ToGbkLossy(*field);
        padToNextZone(line);
    }
    return line + "#" + checkField(engine, scoreDigits(scoreCaption));
}

std::string ledgerRecord(int lastByte, const std::string& gbkLine) {
    // A ledger cut short by hand or by another program may lack its last line
    // end: the new line then starts on a line of its own, in the same write.
    const char* lineEnd = lastByte == -1 || lastByte == '\n' ? "" : lastByte == '\r' ? "\n" : "\r\n";
    return lineEnd + gbkLine + "\r\n";
}

bool appendLedgerLine(const std::string& path, const std::string& gbkLine) {
    const int fd = openDataFile(path, O_RDWR | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return false;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    unsigned char last = 0;
    const bool empty = size <= 0 || ::pread(fd, &last, 1, size - 1) != 1;
    const std::string record = ledgerRecord(empty ? -1 : last, gbkLine);
    // One write keeps the line whole even if the game is killed right after.
    ssize_t written;
    do written = ::write(fd, record.data(), record.size());
    while (written < 0 && errno == EINTR);
    bool ok = written == ssize_t(record.size());
    if (!ok && written > 0) {
        // A short write (a full disk) would leave half a line; take it back.
        off_t end = ::lseek(fd, 0, SEEK_END);
        if (end >= written && ::ftruncate(fd, end - written) != 0) ok = false;
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

std::vector<ListedRecord> listedRecords(md5& engine, const std::string& ledgerBytes) {
    std::vector<ListedRecord> listed;
    size_t start = 0;
    while (start < ledgerBytes.size()) {
        size_t end = ledgerBytes.find('\n', start);
        if (end == std::string::npos) end = ledgerBytes.size();
        const size_t length = end - start - (end > start && ledgerBytes[end - 1] == '\r' ? 1 : 0);
        const size_t lineStart = start;
        start = end + 1;
        if (length > kMaxLineBytes) continue;  // not a line the game wrote
        const std::string raw = ledgerBytes.substr(lineStart, length);
        if (raw.find('\0') != std::string::npos) continue;

        // Space and "#" never occur inside a GBK double-byte character, so the
        // fields can be found in the raw bytes.
        const size_t space = raw.find(' ');
        if (space == std::string::npos) continue;  // no score field
        const std::string score = raw.substr(0, space);
        if (!isScoreField(score)) continue;
        const size_t hash = raw.find('#');
        const std::string check = hash == std::string::npos ? raw : raw.substr(hash + 1);
        if (checkField(engine, score) != check) continue;
        // A character the converter rejects shows as "?"; the check still holds.
        listed.push_back({raw, gbkToUtf8Lossy(raw.substr(0, hash))});
    }
    return listed;
}

std::string recordList(md5& engine, const std::string& ledgerBytes) {
    std::string list = kRecordHeader;
    for (const ListedRecord& r : listedRecords(engine, ledgerBytes)) list += "\r\n" + r.shown;
    return list;
}

}  // namespace vorla
