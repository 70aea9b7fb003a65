// The game's digest against OpenSSL on any text: equal wherever the game's
// padding agrees with the standard (the tests pin where it departs), and the
// same whether the text is fed at once or in two pieces.
#define OPENSSL_SUPPRESS_DEPRECATED  // MD5() is the plainest reference there is
#include <openssl/md5.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "records/md5.h"

namespace {

std::string libraryMd5(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    unsigned char out[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
    std::string hex;
    for (unsigned char b : out) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // ASCII, as everything the game signs is; the first byte chooses a cut.
    std::string text;
    for (size_t i = 1; i < size; ++i) text += char(data[i] & 0x7F);
    const size_t n = text.size(), tail = n % 64;
    vorla::md5 engine;
    const std::string ours = engine.Md5_String_Calc(text);
    if ((tail <= 55 || (n < 64 && tail >= 57)) && ours != libraryMd5(text)) std::abort();

    const size_t cut = data[0] % (n + 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    engine.MD5Init();
    engine.MD5Update(std::int32_t(cut), bytes);
    engine.MD5Update(std::int32_t(n - cut), bytes + cut);
    engine.MD5Final();
    if (engine.GetValues() != ours) std::abort();
    return 0;
}
