// The record screen's columns. The ledger pads its fields to print zones of 14
// columns, while the header's headings start at columns 16, 32 and 47, so
// listed as they stand the names, heroines and difficulties sit two columns
// (a Chinese character) left of their headings. The ledger's bytes stay as
// they are; only the listed text is laid out under the headings.
#pragma once

#include <functional>
#include <string>

namespace vorla {

// The drawn width of a text in the record list's font, in pixels.
using TextWidth = std::function<int(const std::string&)>;
// The width when every character takes its columns at 8 pixels a column: how
// the Ming face draws Latin and Chinese. Other scripts need the real measure.
int columnsWidth(const std::string& text);

// The record list (header, then CR LF and one game per line) with each game's
// score, name, heroine and difficulty starting under their headings, as drawn
// (text before a field as wide as the text before its heading, or a space
// wider). A line that does not hold the four fields is listed as it stands. A
// name that would reach the heroine's heading is cut and ends in "…".
std::string alignRecordColumns(const std::string& list, const TextWidth& width = columnsWidth);
// One game's line laid out so; the same rule as a line of the list above.
std::string alignRecordRow(const std::string& row, const TextWidth& width = columnsWidth);

}  // namespace vorla
