// Breaking a caption into lines that fit a label's width, the way a label
// wraps: at spaces in Latin text and between any two Chinese characters, never
// putting closing punctuation at the start of a line. Pure: the caller measures.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vorla {

// Width in pixels of a piece of UTF-8 text.
using MeasureText = std::function<int(const std::string&)>;

// The most any label in the window can show: fewer lines than this fit the
// window at the smallest font, and fewer bytes than this fit one line. Text
// beyond is cut before it reaches the font renderer, which would otherwise
// shape all of it (a caption of megabytes froze the record screen).
inline constexpr size_t kMaxCaptionLines = 64;
inline constexpr size_t kMaxCaptionLineBytes = 1024;

// The caption with at most kMaxCaptionLines lines ("\n" ends one), each cut
// to at most kMaxCaptionLineBytes at a character boundary.
std::string clipCaption(const std::string& utf8);

// Splits utf8 into lines no wider than width. A single word wider than the
// whole width stays whole on its own line (the label clips it, as the system's
// labels do). "\n" and "\r\n" force a break.
std::vector<std::string> wrapText(const std::string& utf8, int width, const MeasureText& measure);

}  // namespace vorla
