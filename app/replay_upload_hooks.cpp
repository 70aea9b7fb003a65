// Uploading the accepted game's replay.
#include "app/replay_upload_hooks.h"

#include "records/net/replay_upload.h"
#include "records/ranking.h"

namespace vorla {

void ReplayUploadHooks::rankingAccepted(Game& g) {
    replays_.rankingAccepted(g);
    // The replays handle the acceptance first; an empty path means no replay was kept, and nothing
    // is uploaded.
    const std::string path = replays_.keptReplayPath();
    if (!path.empty()) uploadReplayFile(replayUploadUrl(rankingHost()), path);
}

}  // namespace vorla
