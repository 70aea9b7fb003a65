// Replay files on disk: the replays/ folder beside the game, writing one
// safely, and finding the one that belongs to a ledger line.
#pragma once

#include <optional>
#include <string>

#include "replay/format.h"

namespace vorla {

// <appDir>/replays
std::string replayFolder(const std::string& appDir);

// Writes the replay into the folder (created when missing) under its
// YYYYMMDD-HHMMSS-<score>.vrp name, through a temporary name and a rename so
// a crash never leaves half a file; an existing file of that name is kept and
// the new one gets "-2", "-3", ... before ".vrp". Returns the path written, or
// an empty optional and a one-line reason in *error.
std::optional<std::string> writeReplayFile(const std::string& folder, const ReplayFile& replay, std::string* error);

// The newest readable replay in the folder whose ledger line is exactly this
// one; empty when there is none.
std::optional<std::string> findReplayFor(const std::string& folder, const std::string& ledgerLine);

// A whole file's bytes, at most maxBytes (a bigger file is not read).
std::optional<std::string> readReplayBytes(const std::string& path, std::size_t maxBytes = 16u << 20);

}  // namespace vorla
