// Rewriting a small file beside the game without ever leaving it half
// written: the new bytes go to a temporary file that then takes its place.
#pragma once

#include <string>

namespace vorla {

// Replaces the file at path with bytes. The old file stays as it was when
// anything fails. A file the player has made read-only (no write permission
// for anyone) is left alone too. On failure returns false and says why in
// *error (in Chinese, for the screen).
bool replaceFile(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace vorla
