/*
 * Sends window events and game hooks either to the recorder or to the current viewer. watching()
 * decides which one gets them, and it stays true only until the viewer is done, after which
 * everything goes back to the recorder. watch and watchBytes parse the replay and reject any start
 * no real game can reach. Only after those checks do they replace the viewer and start it. After
 * key-downs and timer events in a watched game, noteDivergence reports once whether the game
 * played out differently from its recording.
 */
#include "replay/replays.h"

#include <ostream>

#include "gameplay/game.h"
#include "replay/start_check.h"
#include "replay/store.h"

namespace vorla {

Replays::Replays(Game& game, GameRandom& random, std::function<std::uint64_t()> freshSeed, std::ostream& errors)
    : game_(game), random_(random), errors_(errors), recorder_(game, random, std::move(freshSeed), errors) {}

// endNoted_ makes the report happen at most once per watched replay. A negative tick means the
// game did not diverge, and nothing is written.
void Replays::noteDivergence() {
    if (endNoted_ || !viewer_ || !viewer_->finished()) return;
    endNoted_ = true;
    const long long tick = viewer_->divergedAt();
    if (tick >= 0)
        errors_ << "Vorla: this replay played out differently here from tick " << tick
                << " on; the result shown is the recorded one" << std::endl;
}

// After the viewer gets the event, the divergence check runs, because this event may be the one
// that finishes the watched game.
void Replays::keyDown(int key, int shift) {
    if (watching()) {
        viewer_->keyDown(key, shift);
        noteDivergence();
    } else
        recorder_.keyDown(key, shift);
}

void Replays::keyUp(int key, int shift) {
    if (watching())
        viewer_->keyUp(key, shift);
    else
        recorder_.keyUp(key, shift);
}

void Replays::timer(int index) {
    if (watching()) {
        viewer_->timer(index);
        noteDivergence();
    } else
        recorder_.timer(index);
}

// Reading, parsing and the start check happen in that order, and each failure gives its own
// reason. The viewer is replaced only when all three pass, so a failed call leaves the current
// state as it was.
bool Replays::watch(const std::string& path, bool endProgramAfter, std::string* error) {
    const auto bytes = readReplayBytes(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string why;
    auto replay = parseReplay(*bytes, &why);
    if (!replay) {
        if (error) *error = path + " is not a usable replay: " + why;
        return false;
    }
    // Its start would be put into this game: only one a real run can leave.
    if (auto unreachable = unreachableStart(replay->start)) {
        if (error) *error = path + " starts where no real game can: " + *unreachable;
        return false;
    }
    viewer_ = std::make_unique<ReplayViewer>(game_, random_, std::move(*replay), endProgramAfter);
    endNoted_ = false;
    viewer_->start();
    return true;
}

// Works like watch from a file, but the program never ends after the game, and back is set before
// the game starts.
bool Replays::watchBytes(const std::string& bytes, std::function<void()> back, std::string* error) {
    std::string why;
    auto replay = parseReplay(bytes, &why);
    if (!replay) {
        if (error) *error = "not a usable replay: " + why;
        return false;
    }
    if (auto unreachable = unreachableStart(replay->start)) {
        if (error) *error = "the replay starts where no real game can: " + *unreachable;
        return false;
    }
    viewer_ = std::make_unique<ReplayViewer>(game_, random_, std::move(*replay), false);
    viewer_->onBack(std::move(back));
    endNoted_ = false;
    viewer_->start();
    return true;
}

void Replays::gameStarting(Game& game) {
    if (watching())
        viewer_->gameStarting(game);
    else
        recorder_.gameStarting(game);
}

bool Replays::gameEnding(Game& game) { return watching() ? viewer_->gameEnding(game) : recorder_.gameEnding(game); }

// Watched games are never written as replays.
void Replays::gameKept(Game& game, const std::string& ledgerLine, const std::string& time) {
    if (!watching()) recorder_.gameKept(game, ledgerLine, time);
}

// Nothing happens while a replay is being watched or when no stored replay matches the ledger
// line. When the file is found but cannot be watched, the reason goes to errors_.
void Replays::watchRecord(Game& game, const std::string& ledgerLine) {
    if (watching()) return;
    std::string error;
    if (auto path = findReplayFor(replayFolder(game.platform.AppPath()), ledgerLine); path && !watch(*path, false, &error))
        errors_ << "Vorla: " << error << "\n";
}

}  // namespace vorla
