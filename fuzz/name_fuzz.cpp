// The name decoder and the GBK conversions on any bytes: what comes out as
// text is valid UTF-8, and the lossy conversions never fail or grow wildly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "surface/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto text = vorla::decodePlayerText(bytes))
        if (!vorla::isValidUtf8(*text)) std::abort();
    const std::string shown = vorla::gbkToUtf8Lossy(bytes);
    if (!vorla::isValidUtf8(shown)) std::abort();
    if (shown.size() > size * 3) std::abort();  // at most 3 UTF-8 bytes per GBK byte (0x80 is the euro sign)
    const std::string stored = vorla::utf8ToGbkLossy(bytes);
    if (stored.size() > size) std::abort();  // GBK never takes more bytes than UTF-8
    // What the ledger stores reads back without a loss of its own.
    if (vorla::isValidUtf8(bytes) && vorla::gbkToUtf8(stored) == std::nullopt) std::abort();
    return 0;
}
