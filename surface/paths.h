// Data paths: the program's directory plus a relative path written with "\" or
// "/", matched against the real file names without regard to letter case.
#pragma once

#include <string>

namespace vorla {

// Joins dir and rel (either separator, leading separator optional) and returns
// the path of the existing file or directory whose components match the names
// case-insensitively. Where nothing matches, the plain joined path is returned,
// so that opening it fails with the expected name in the message.
std::string resolvePath(const std::string& dir, const std::string& rel);

}  // namespace vorla
