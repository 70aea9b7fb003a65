// The digest of the filecheck.dat we ship. Written by tools/filecheck together
// with data/filecheck.dat; regenerate both with that tool, never by hand.
#pragma once

namespace vorla {

inline constexpr char kFileCheckDigest[] = "BE2336421F0983F14F1B1FA001B7D99D";

}  // namespace vorla
