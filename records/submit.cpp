// Sending a finished game to the ranking and waiting for the answer while the
// window stays alive.
#include "gameplay/game.h"
#include "frontend/language.h"
#include "records/ranking.h"
#include "records/web_request.h"

namespace vorla {

bool Game::submitRanking(const std::string& time) {
    RankingEntry entry;
    entry.playerName = playerName;
    entry.score = form.showscore.Caption;
    // An empty time means the caller has none, so the platform clock's current time is sent.
    entry.time = time.empty() ? platform.Now() : time;
    entry.difficulty = form.Rank_showdiff[difficulty].Caption;
    entry.character = currentCharacter->name;
    entry.sheep = sheepCount;

    // With async true, send returns at once, and the loop below pumps window events while it polls
    // ReadyState.
    webRequest->Open("GET", rankingUrl(*md5Engine, rankingHost(), entry), true);
    webRequest->send();
    form.uploadtip.Caption = tr(kUploadSending);

    const double sent = platform.Elapsed();
    bool gaveUp = false;
    while (webRequest->ReadyState() != 4) {
        platform.DoEvents();
        const double waited = platform.Elapsed() - sent;
        // Past the time limit the request is aborted and counts as failed even if an answer would
        // still come; the slow message shows only between the two limits.
        if (waited > kRankingTimeLimitSeconds) {
            webRequest->abort();
            gaveUp = true;
            break;
        }
        if (waited > kSlowNetworkSeconds) form.uploadtip.Caption = tr(kUploadSlow);
    }
    const bool ok = !gaveUp && webRequest->succeeded();
    form.uploadtip.Caption = tr(ok ? kUploadDone : kUploadFailed);
    return ok;
}

}  // namespace vorla
