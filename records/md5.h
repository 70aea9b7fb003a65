// The game's MD5 digest. The stored digests (filecheck.dat, the ledger's check
// field, the ranking salt) were made with this exact implementation, including
// its two departures from RFC 1321 in the final padding and in file reading, so
// it must stay byte-for-byte as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorla {

class md5 {
public:
    md5();

    // Registers as the decimal text of their value read as signed 32-bit.
    std::string RegisterA() const;
    std::string RegisterB() const;
    std::string RegisterC() const;
    std::string RegisterD() const;

    // Throws std::overflow_error for texts of 256 MiB or more, whose bit length
    // no longer fits the 32-bit length field.
    std::string Md5_String_Calc(const std::string& SourceString);
    // Empty text when the file is missing, unreadable or fails while reading.
    std::string Md5_File_Calc(const std::string& InFile);
    std::string GetValues() const;
    void MD5Init();
    void MD5Final();
    void MD5Update(std::int32_t InputLen, const std::uint8_t* InputBuffer);
    static std::uint32_t LongLeftRotate(std::uint32_t value, int Bits);

private:
    static std::string StringToBytes(const std::string& text);
    static std::string WordToHex(std::uint32_t word);
    void Transform(const std::uint8_t* block);

    std::array<std::uint32_t, 4> state_{};
    std::int32_t byteCount_ = 0;
    std::array<std::uint8_t, 64> buffer_{};
};

}  // namespace vorla
