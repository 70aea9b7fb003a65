// Hand-drawn pictures: a palette and a character grid per picture, or a picture
// derived from another (leaned, mirrored, patched).
//
//   name tavi              the picture (written as tavi.bmp)
//   size 27 52
//   colour k 2b1a2e        one character per colour, hex RGB; '.' is free to use
//   rows                   then exactly `height` lines of `width` characters
//   from tavi              start from another picture instead of rows
//   lean -2                shear: the top row moves 2 px left, the bottom row stays
//   mirror                 flip left to right
//   patch 10 12            grid lines drawn over at x 10, y 12 until `end`;
//                          a space or '_' leaves the pixel as it is
//   # a comment
#pragma once

#include <map>
#include <string>

#include "image.h"

namespace pixelart {

// Parses every *.txt under dir and renders them (pictures may use each other
// through `from`). Throws std::runtime_error naming the file and line.
std::map<std::string, Image> loadGridPictures(const std::string& dir);

}  // namespace pixelart
