// The start-up check that the shipped pictures are the ones we made: the digest
// list filecheck.dat is checked against the digest built into the program, then
// the first 17 pictures it lists are checked against it.
#pragma once

#include <array>
#include <string>

namespace vorla {

class md5;
class Platform;

inline constexpr int kFileCheckTableSize = 301;  // lines kept from filecheck.dat
inline constexpr int kVerifiedPictures = 17;     // lines whose pictures are checked

inline constexpr char kCoreFileChangedMessage[] = "请不要修改游戏核心文件！";
inline constexpr char kResourceChangedMessage[] = "请不要修改游戏资源！";

// Reads appDir's filecheck.dat into fileCheckLines (from index 0; the rest is
// emptied) and verifies it and the listed pictures with engine. On any failure
// it shows a message box and ends the program through platform.End with a
// non-zero status; it returns only when everything matched.
void checkResources(md5& engine, Platform& platform, const std::string& appDir,
                    std::array<std::string, kFileCheckTableSize>& fileCheckLines);

// The same against another digest of the list (the built-in one is
// kFileCheckDigest); for checking data sets other than the shipped one.
void checkResources(md5& engine, Platform& platform, const std::string& appDir,
                    std::array<std::string, kFileCheckTableSize>& fileCheckLines,
                    const std::string& listDigest);

// Exit status of a failed check.
inline constexpr int kIntegrityFailureStatus = 3;

}  // namespace vorla
