// Contact sheets for looking at the art: every sprite at 4x, 2x and 1x on the
// light play-field colour and on a dark ground; the menu backdrop with the
// places of the title, the menu entries and the visible window marked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "image.h"

namespace pixelart {

Image contactSheet(const std::vector<std::pair<std::string, const Image*>>& pictures);
Image menuSheet(const Image& menu);

}  // namespace pixelart
