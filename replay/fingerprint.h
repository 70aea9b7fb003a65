// What makes two replays the same game, whatever their labels say: the
// ranking server keeps these for every replay it has verified and verifies no
// second copy of one.
#pragma once

#include <string>
#include <vector>

#include "replay/format.h"

namespace vorla {

// Two fingerprints, each a short text naming its kind:
//   "events:<md5>"  the seed and the key events, with runs of ticks counted
//                   as one (a run written in two pieces is the same game);
//   "course:<md5>"  the seed, the state digest of every hundredth tick and the
//                   result (what the game went through, so events that change
//                   nothing do not make another game).
// The player name, time, ledger line and version are left out on purpose.
std::vector<std::string> replayFingerprints(const ReplayFile& replay);
// The same from a file's bytes; empty when they are not a readable replay.
std::vector<std::string> replayFingerprints(const std::string& fileBytes);

}  // namespace vorla
