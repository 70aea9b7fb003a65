// The record screen's columns. The ledger pads its fields to print zones of 14
// columns, while the header's headings start at columns 16, 32 and 47, so
// listed as they stand the names, heroines and difficulties sit two columns
// (a Chinese character) left of their headings. The ledger's bytes stay as
// they are; only the listed text is laid out under the headings.
#pragma once

#include <string>
#include <vector>

namespace vorla {

// The most columns a laid-out game may take: the record label holds 72 on one
// line, and the highlight marker after a row takes two.
inline constexpr size_t kRecordRowColumns = 70;

// The columns (a double-byte character counts two) at which the header's
// headings start: 0, 16, 32, 47.
std::vector<size_t> headingColumns(const std::string& header);

// The record list (header, then CR LF and one game per line) with each game's
// score, name, heroine and difficulty starting under their headings. A line
// that does not hold the four fields is listed as it stands. A name too long
// for the row is cut and ends in "…".
std::string alignRecordColumns(const std::string& list);
// One game's line laid out so; the same rule as a line of the list above.
std::string alignRecordRow(const std::string& row);

}  // namespace vorla
