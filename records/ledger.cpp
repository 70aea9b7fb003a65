// Writing and reading the score ledger.
#include "records/ledger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "records/md5.h"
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

// GBK bytes for a field; what GBK cannot hold becomes "?" one character at a time.
std::string toGbk(const std::string& utf8) {
    if (auto whole = utf8ToGbk(utf8)) return *whole;
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        auto one = utf8ToGbk(utf8.substr(i, len));
        out += one ? *one : "?";
        i += len;
    }
    return out;
}

std::string checkField(md5& engine, const std::string& digits) {
    return engine.Md5_String_Calc(digits + kSigningKey);
}

}  // namespace

std::string scoreDigits(const std::string& scoreCaption) {
    double value = std::strtod(scoreCaption.c_str(), nullptr);
    if (!std::isfinite(value)) value = 0;
    long long whole = (long long)std::floor(std::fabs(value));
    return std::to_string(whole);
}

std::string ledgerLine(md5& engine, const std::string& scoreCaption, const std::string& playerName,
                       const std::string& heroine, const std::string& difficultyName) {
    std::string line;
    for (const std::string* field : {&scoreCaption, &playerName, &heroine, &difficultyName}) {
        line += toGbk(*field);
        padToNextZone(line);
    }
    return line + "#" + checkField(engine, scoreDigits(scoreCaption));
}

bool appendLedgerLine(const std::string& path, const std::string& gbkLine) {
    const std::string record = gbkLine + "\r\n";
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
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
        std::string raw = ledgerBytes.substr(start, end - start);
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();

        auto line = gbkToUtf8(raw);
        if (!line) continue;  // not GBK: not a line we wrote
        size_t space = line->find(' ');
        if (space == std::string::npos) continue;  // no score field
        size_t hash = line->find('#');
        std::string check = hash == std::string::npos ? *line : line->substr(hash + 1);
        if (checkField(engine, line->substr(0, space)) != check) continue;
        listed.push_back({raw, line->substr(0, hash)});
    }
    return listed;
}

std::string recordList(md5& engine, const std::string& ledgerBytes) {
    std::string list = kRecordHeader;
    for (const ListedRecord& r : listedRecords(engine, ledgerBytes)) list += "\r\n" + r.shown;
    return list;
}

}  // namespace vorla
