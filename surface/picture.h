// Loading pictures from 24-bit BMP files.
#pragma once

#include <stdexcept>
#include <string>

#include "surface/controls.h"

namespace vorla {

// The largest side a picture may have. The window shows about 610 x 520
// pixels and the biggest shipped picture is 820 x 660; anything far beyond
// could never be seen and would only cost memory and start-up time.
inline constexpr int kMaxPictureSide = 2048;

struct PictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads an uncompressed 24-bit BMP (bottom-up or top-down). Throws PictureError
// with a message naming the file when it is missing, not a regular file, not
// such a bitmap or larger than kMaxPictureSide either way.
PictureRef LoadPicture(const std::string& path);

// Decodes BMP bytes already in memory; `source` names them in messages.
PictureRef decodeBmp(const std::string& bytes, const std::string& source);

}  // namespace vorla
