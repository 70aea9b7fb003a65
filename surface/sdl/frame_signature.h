// A fingerprint of everything the renderer would draw for the window model:
// the visible controls in drawing order with their pixel geometry, texts,
// fonts, colours, styles and pictures. Two equal signatures draw the same
// picture, so the loop skips a frame whose signature has not changed.
#pragma once

#include <cstdint>

#include "surface/form1.h"

namespace vorla {

std::uint64_t frameSignature(const Form1& form);
// The same for one control alone, without the controls it contains.
std::uint64_t controlSignature(const Control& control);

}  // namespace vorla
