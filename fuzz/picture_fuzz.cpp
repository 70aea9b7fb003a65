// The BMP reader on any bytes: a picture within the size limit, or a
// PictureError, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "surface/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    try {
        const vorla::PictureRef pic = vorla::decodeBmp(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        if (!pic || pic->width < 1 || pic->height < 1 || pic->width > vorla::kMaxPictureSide ||
            pic->height > vorla::kMaxPictureSide || pic->rgb.size() != size_t(pic->width) * size_t(pic->height) * 3)
            std::abort();
    } catch (const vorla::PictureError&) {
    }
    return 0;
}
