// The window sizes the options offer; see window_control.h.
#include "surface/window_control.h"

#include <algorithm>

namespace vorla {

PixelSize windowPixels(WindowSize size, PixelSize designed, PixelSize avail) {
    if (designed.width <= 0 || designed.height <= 0) return designed;
    // Fit: the larger of the two limits that keeps the proportions.
    PixelSize fit;
    if (long(avail.width) * designed.height <= long(avail.height) * designed.width) {
        fit.width = avail.width;
        fit.height = int(long(avail.width) * designed.height / designed.width);
    } else {
        fit.height = avail.height;
        fit.width = int(long(avail.height) * designed.width / designed.height);
    }
    // A screen smaller than the designed size still gets the designed size.
    fit.width = std::max(fit.width, designed.width);
    fit.height = std::max(fit.height, designed.height);
    if (size == WindowSize::Fit) return fit;
    const int k = int(size);
    PixelSize multiple{designed.width * k, designed.height * k};
    if (multiple.width > avail.width || multiple.height > avail.height) return k == 1 ? designed : fit;
    return multiple;
}

}  // namespace vorla
