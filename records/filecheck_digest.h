// The digest of the filecheck.dat we ship. Written by tools/filecheck together
// with data/filecheck.dat; regenerate both with that tool, never by hand.
#pragma once

namespace vorla {

inline constexpr char kFileCheckDigest[] = "413DC4B66D0B82FF3DF47F199B6349FC";

}  // namespace vorla
