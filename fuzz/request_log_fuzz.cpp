// Fuzzes the request log's escaping: whatever bytes a client sends, the line
// is printable UTF-8 with no control, no direction override and no raw
// backslash, and its \xNN escapes give back exactly the bytes that came.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/request_log.h"

namespace {

int hex(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    for (bool escapeSpace : {false, true}) {
        const std::string out = vorla::rank::printableUtf8(in, escapeSpace);
        std::string back;
        for (size_t i = 0; i < out.size(); ++i) {
            const auto c = static_cast<unsigned char>(out[i]);
            if (c < 0x20 || c == 0x7F || (escapeSpace && c == ' ')) std::abort();
            if (c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0) std::abort();
            if (c == 0xE2 && i + 2 < out.size() && static_cast<unsigned char>(out[i + 1]) == 0x80 &&
                static_cast<unsigned char>(out[i + 2]) >= 0xA8 && static_cast<unsigned char>(out[i + 2]) <= 0xAE)
                std::abort();  // U+2028..U+202E
            if (c == '\\') {
                if (i + 3 >= out.size() || out[i + 1] != 'x' || hex(out[i + 2]) < 0 || hex(out[i + 3]) < 0) std::abort();
                back += char(hex(out[i + 2]) * 16 + hex(out[i + 3]));
                i += 3;
            } else {
                back += out[i];
            }
        }
        if (back != in) std::abort();
    }
    return 0;
}
