// Loading pictures from 24-bit BMP files.
#pragma once

#include <stdexcept>
#include <string>

#include "surface/controls.h"

namespace vorla {

struct PictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads an uncompressed 24-bit BMP (bottom-up or top-down). Throws PictureError
// with a message naming the file when it is missing or not such a bitmap.
PictureRef LoadPicture(const std::string& path);

// Decodes BMP bytes already in memory; `source` names them in messages.
PictureRef decodeBmp(const std::string& bytes, const std::string& source);

}  // namespace vorla
