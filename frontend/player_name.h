// The rules a player name keeps, wherever it is set: start-up reading NAME.txt
// and the Options screen writing it must accept the same names, or a name
// saved on the screen would stop the next start.
#pragma once

#include <cstddef>
#include <string>

namespace vorla {

// The ranking server takes names of 1 to 32 characters.
inline constexpr std::size_t kMaxPlayerNameLength = 32;
// The name NAME.txt ships with; it must be changed before playing.
inline constexpr char kDefaultPlayerName[] = "gelvi";

// Characters of valid UTF-8 (a Chinese character counts one).
std::size_t nameCharacters(const std::string& utf8);

// Whether valid UTF-8 holds a C0 control, DEL or a C1 control (U+0080..U+009F):
// any of them would garble the ledger, the record screen and the ranking.
bool hasControlCharacter(const std::string& utf8);

// Whether valid UTF-8 reads as what it is: at least one visible character, no
// invisible one (zero-width space, direction mark, ...) in front, and no
// control that reorders the text around it (embedding, override, isolate).
// A name of zero-width spaces looks like no name, one behind a direction
// override shows another text than it holds, and either would scramble the
// ranking's columns; the server refuses the same names.
bool isReadableName(const std::string& utf8);

}  // namespace vorla
