// The ledger reader on any Score.dat: it never fails, lists no NUL, and a game
// appended after whatever is there is always listed, last. The input is the
// ledger; its last 24 bytes (when there are that many) also make the name of
// the appended game, which startup would have accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "records/ledger.h"
#include "records/md5.h"
#include "surface/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string ledger(reinterpret_cast<const char*>(data), size);
    vorla::md5 engine;
    const std::string list = vorla::recordList(engine, ledger);
    if (list.compare(0, sizeof vorla::kRecordHeader - 1, vorla::kRecordHeader) != 0) std::abort();
    if (list.find('\0') != std::string::npos) std::abort();

    // A name as start-up accepts it: valid UTF-8 of 1..32 characters without
    // control characters; "#" cuts a line short by design, so none of those.
    std::string name;
    for (size_t i = size > 24 ? size - 24 : 0; i < size; ++i) {
        const char c = char(data[i]);
        if (c >= 0x20 && c < 0x7F && c != '#') name += c;
    }
    if (name.empty()) name = "Tester";
    const std::string score = std::to_string(size * 7919);
    const std::string line = vorla::ledgerLine(engine, score, name, "Pelora", "Lunatic");
    const int last = ledger.empty() ? -1 : static_cast<unsigned char>(ledger.back());
    const std::string after = vorla::recordList(engine, ledger + vorla::ledgerRecord(last, line));
    const std::string expected = "\r\n" + vorla::gbkToUtf8Lossy(line.substr(0, line.find('#')));
    if (after.size() < expected.size() || after.compare(after.size() - expected.size(), expected.size(), expected) != 0)
        std::abort();  // the appended game was lost
    if (after.compare(0, list.size(), list) != 0) std::abort();  // what was listed stays listed
    return 0;
}
