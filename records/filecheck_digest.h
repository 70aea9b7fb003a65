// The digest of the filecheck.dat we ship. Written by tools/filecheck together
// with data/filecheck.dat; regenerate both with that tool, never by hand.
#pragma once

namespace vorla {

inline constexpr char kFileCheckDigest[] = "43D12C8F0BCB56A27946090AE8F711F3";

}  // namespace vorla
