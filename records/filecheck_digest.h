// The digest of the filecheck.dat we ship. Written by tools/filecheck together
// with data/filecheck.dat; regenerate both with that tool, never by hand.
#pragma once

namespace vorla {

inline constexpr char kFileCheckDigest[] = "15B4208CAE0599A9CF554F56CF1FB2A8";

}  // namespace vorla
