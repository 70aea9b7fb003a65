// The player's name in the browser: the page asks it before the first start
// and checks it with the game's own rules, then the game reads it from
// NAME.txt as on the desktop.
#pragma once

#include <string>

namespace vorla {

// Where the page mounts the game folder: the shipped data beside the
// player's files, which live in the browser's storage.
inline constexpr char kWebGameFolder[] = "/vorla";

// Why a name typed in the page cannot be the player's name, empty when it
// can: the rules of NAME.txt at start-up and of the Options screen together.
std::string webNameProblem(const std::string& utf8);

// The name stored in the game folder's NAME.txt when it is a usable one,
// else empty (no file, or a name the game would refuse at start-up).
std::string webStoredName(const std::string& folder);

// Writes the name as the first line of NAME.txt, as the Options screen does
// (GBK, CR LF; UTF-8 with a byte-order mark where GBK would read back as
// something else). Empty on success, else why not.
std::string webSaveName(const std::string& folder, const std::string& utf8);

}  // namespace vorla
