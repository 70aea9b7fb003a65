// Opening the game's data files (pictures, music, NAME.txt, Score.dat,
// filecheck.dat) so that only a regular file is ever read or written: a named
// pipe, a device or a folder in a data file's place would otherwise hang the
// game or crash a loader. Anything else counts as missing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vorla {

// open(2) that succeeds only for a regular file; -1 for anything else (errno
// is EISDIR for a folder, EINVAL for other special files). Never blocks on a
// pipe. flags are the usual O_* flags; mode applies when O_CREAT creates it.
int openDataFile(const std::string& path, int flags, unsigned mode = 0644);

// The whole file when it is a regular file of at most maxBytes, else nothing.
std::optional<std::string> readDataFile(const std::string& path, size_t maxBytes);

// At most the first maxBytes of a regular file (all of it when shorter), else
// nothing: for files of which only the beginning matters.
std::optional<std::string> readDataFileHead(const std::string& path, size_t maxBytes);

}  // namespace vorla
