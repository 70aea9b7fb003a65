/*
 * Records the game that is running. Each window event goes through note before the game sees it.
 * note counts ticks, takes a digest every kDigestInterval ticks and joins consecutive ticks into
 * runs. gameStarting starts a new ReplayFile with the start state and a fresh seed. gameEnding
 * closes it with the result, and gameKept adds the ledger line and time and writes the file.
 */
#include "replay/recorder.h"

#include <ostream>

#include "gameplay/game.h"
#include "replay/playback.h"
#include "replay/random.h"
#include "replay/start_state.h"
#include "replay/state_digest.h"
#include "replay/store.h"

namespace vorla {

ReplayRecorder::ReplayRecorder(Game& game, GameRandom& random, std::function<std::uint64_t()> freshSeed,
                               std::ostream& errors)
    : game_(game), random_(random), freshSeed_(std::move(freshSeed)), errors_(errors) {}

// Nothing is kept between gameEnding and the next gameStarting. A tick adds to the last event when
// that event is a Ticks run. Otherwise it opens a new run, so a key press between ticks splits
// them. The 101st tick pushes the digest of the state after 100 ticks, which is the one playback
// compares.
void ReplayRecorder::note(const ReplayEvent& e) {
    if (!recording_) return;
    if (e.kind == ReplayEvent::Ticks) {
        // The digest of every hundredth tick, taken as the next one arrives.
        if (replay_.ticks > 0 && replay_.ticks % kDigestInterval == 0)
            replay_.digests.push_back(stateDigest(game_, random_));
        ++replay_.ticks;
        if (!replay_.events.empty() && replay_.events.back().kind == ReplayEvent::Ticks) {
            ++replay_.events.back().count;
            return;
        }
    }
    replay_.events.push_back(e);
}

// The record keeps the key masked to 0..255 and shift to 0..7, but the game receives the values
// unmasked.
void ReplayRecorder::keyDown(int key, int shift) {
    note({ReplayEvent::KeyDown, 1, key & 0xFF, shift & 7});
    game_.Form_KeyDown(key, shift);
}

void ReplayRecorder::keyUp(int key, int shift) {
    note({ReplayEvent::KeyUp, 1, key & 0xFF, shift & 7});
    game_.Form_KeyUp(key, shift);
}

// Only timers 0 and 1 are recorded. Timers 2 and 3 reach the game without a record.
void ReplayRecorder::timer(int index) {
    if (index == 0) note({ReplayEvent::Ticks, 1, 0, 0});
    if (index == 1) note({ReplayEvent::Blink, 1, 0, 0});
    deliverTimer(game_, index);
}

// The seed comes from freshSeed_ and goes into the generator before recording begins, so the
// game's draws from here on follow the seed written in the file.
void ReplayRecorder::gameStarting(Game& game) {
    replay_ = ReplayFile{};
    replay_.playerName = game.playerName;
    replay_.start.difficulty = game.difficulty;
    replay_.start.character = game.isPelora() ? 2 : 1;
    replay_.start.seed = freshSeed_();
    replay_.start.enemyLeft = game.form.ploon.Left;
    replay_.start.enemyTop = game.form.ploon.Top;
    replay_.start.bombGauge = game.bombGauge;
    // gamestart leaves all of it alone: read here, it is what the game inherits.
    replay_.start.carried = captureCarried(game);
    random_.reseed(replay_.start.seed);
    recording_ = true;
}

// Only the first call while recording stores the result.
bool ReplayRecorder::gameEnding(Game& game) {
    if (recording_) {
        recording_ = false;
        replay_.score = game.finalScore();
        replay_.sheep = game.sheepCount;
        replay_.graze = game.grazeCount;
    }
    return true;
}

// lastPath_ is cleared first, so it stays empty when the write fails.
void ReplayRecorder::gameKept(Game& game, const std::string& ledgerLine, const std::string& time) {
    replay_.ledgerLine = ledgerLine;
    replay_.time = time;
    lastPath_.clear();
    std::string error;
    if (auto path = writeReplayFile(replayFolder(game.platform.AppPath()), replay_, &error))
        lastPath_ = *path;
    else
        errors_ << "Vorla: the replay of this game was not saved: " << error << std::endl;
}

}  // namespace vorla
