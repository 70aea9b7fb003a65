// The game's MD5: RFC 1321's transform with our own final padding and file
// reading. Every digest we ever shipped was made by this code, so the two
// departures are kept on purpose: the final padding (none at 56 bytes mod 64, a
// negative step for 57-63) and file reading (a last whole 64-byte piece of a
// file is left out).
#include "records/md5.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "surface/text_encoding.h"

namespace vorla {

namespace {

// Per-step left-rotation amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// floor(|sin(i + 1)| * 2^32), i = 0..63.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr std::uint32_t kInit[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// Inputs from 256 MiB on have a bit length that overflows the signed 32-bit
// product the length field was always computed with; they are refused.
constexpr std::int64_t kMaxBytes = (std::int64_t(1) << 28) - 1;

std::string signedText(std::uint32_t v) { return std::to_string(std::int32_t(v)); }

int mod64(std::int32_t count) { return int(((count % 64) + 64) % 64); }

}  // namespace

md5::md5() { MD5Init(); }

std::string md5::RegisterA() const { return signedText(state_[0]); }
std::string md5::RegisterB() const { return signedText(state_[1]); }
std::string md5::RegisterC() const { return signedText(state_[2]); }
std::string md5::RegisterD() const { return signedText(state_[3]); }

std::uint32_t md5::LongLeftRotate(std::uint32_t value, int Bits) {
    int n = ((Bits % 32) + 32) % 32;
    if (n == 0) return value;
    return (value << n) | (value >> (32 - n));
}

void md5::MD5Init() {
    for (int k = 0; k < 4; ++k) state_[k] = kInit[k];
    byteCount_ = 0;
    buffer_.fill(0);
}

void md5::MD5Update(std::int32_t InputLen, const std::uint8_t* InputBuffer) {
    int i = mod64(byteCount_);
    byteCount_ += InputLen;
    if (InputLen <= 0) return;  // a negative length only moves the count
    int pos = 0;
    if (InputLen >= 64 - i) {
        std::memcpy(buffer_.data() + i, InputBuffer, size_t(64 - i));
        Transform(buffer_.data());
        for (pos = 64 - i; pos + 64 <= InputLen; pos += 64) Transform(InputBuffer + pos);
        i = 0;
    }
    std::memcpy(buffer_.data() + i, InputBuffer + pos, size_t(InputLen - pos));
}

void md5::MD5Final() {
    std::int64_t bits = std::int64_t(byteCount_) * 8;
    if (bits < 0 || bits > 0x7FFFFFFFLL) throw std::overflow_error("md5: input too long");
    std::uint32_t L = std::uint32_t(bits);
    int i = mod64(byteCount_);

    std::uint8_t padding[64] = {0x80};
    // Past 56 the length is taken from the whole count, as the stored digests
    // were made; for counts of 64 or more it is negative and only the count moves.
    if (i <= 56)
        MD5Update(56 - i, padding);
    else
        MD5Update(120 - byteCount_, padding);

    const std::uint8_t length[8] = {std::uint8_t(L), std::uint8_t(L >> 8), std::uint8_t(L >> 16),
                                    std::uint8_t(L >> 24), 0, 0, 0, 0};
    MD5Update(8, length);
}

std::string md5::WordToHex(std::uint32_t word) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int b = 0; b < 4; ++b) {
        std::uint8_t byte = std::uint8_t(word >> (8 * b));
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string md5::GetValues() const {
    return WordToHex(state_[0]) + WordToHex(state_[1]) + WordToHex(state_[2]) + WordToHex(state_[3]);
}

void md5::Transform(const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int k = 0; k < 16; ++k)
        x[k] = std::uint32_t(block[4 * k]) | std::uint32_t(block[4 * k + 1]) << 8 |
               std::uint32_t(block[4 * k + 2]) << 16 | std::uint32_t(block[4 * k + 3]) << 24;

    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int step = 0; step < 64; ++step) {
        int round = step / 16;
        std::uint32_t f;
        int word;
        switch (round) {
            case 0: f = (b & c) | (~b & d); word = step; break;
            case 1: f = (b & d) | (c & ~d); word = (5 * step + 1) % 16; break;
            case 2: f = b ^ c ^ d; word = (3 * step + 5) % 16; break;
            default: f = c ^ (b | ~d); word = (7 * step) % 16; break;
        }
        std::uint32_t rotated = LongLeftRotate(a + f + x[word] + kSine[step], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

// Texts are digested in the game's code page (GBK), exactly as the ledger
// writes them: a character GBK cannot hold is digested as "?".
std::string md5::StringToBytes(const std::string& text) {
    bool ascii = true;
    for (unsigned char ch : text) ascii = ascii && ch < 0x80;
    if (ascii) return text;
    return utf8ToGbkLossy(text);
}

std::string md5::Md5_String_Calc(const std::string& SourceString) {
    std::string bytes = StringToBytes(SourceString);
    if (std::int64_t(bytes.size()) > kMaxBytes) throw std::overflow_error("md5: text too long");
    MD5Init();
    MD5Update(std::int32_t(bytes.size()), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    MD5Final();
    return GetValues();
}

std::string md5::Md5_File_Calc(const std::string& InFile) {
    int fd = ::open(InFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not hang start-up
    if (fd < 0) return {};
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    // Only a regular file has bytes to digest (a directory opens but cannot be read).
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const std::int64_t length = st.st_size;
    if (length > kMaxBytes + 64) return {};  // too long to digest; MD5Final refuses the edge

    MD5Init();
    std::int64_t position = 0;
    std::uint8_t piece[64];
    while (position < length) {
        size_t want = size_t(std::min<std::int64_t>(64, length - position));
        size_t got = 0;
        while (got < want) {
            ssize_t n = ::read(fd, piece + got, want - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return {};  // read error, or the file shrank under us
            got += size_t(n);
        }
        position += std::int64_t(got);
        if (position < length) {
            byteCount_ += 64;
            Transform(piece);
        } else {
            // The piece that reaches the end stays in the buffer only; when it
            // is a whole 64 bytes it is thereby left out of the digest.
            std::memcpy(buffer_.data(), piece, got);
        }
    }
    byteCount_ += std::int32_t(length % 64);
    try {
        MD5Final();
    } catch (const std::overflow_error&) {
        return {};
    }
    return GetValues();
}

}  // namespace vorla
