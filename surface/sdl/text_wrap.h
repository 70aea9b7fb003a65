// Breaking a caption into lines that fit a label's width, the way a label
// wraps: at spaces in Latin text and between any two Chinese characters, never
// putting closing punctuation at the start of a line. Pure: the caller measures.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorla {

// Width in pixels of a piece of UTF-8 text.
using MeasureText = std::function<int(const std::string&)>;

// Splits utf8 into lines no wider than width. A single word wider than the
// whole width stays whole on its own line (the label clips it, as the system's
// labels do). "\n" and "\r\n" force a break.
std::vector<std::string> wrapText(const std::string& utf8, int width, const MeasureText& measure);

}  // namespace vorla
