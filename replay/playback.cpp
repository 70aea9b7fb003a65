/*
 * Drives a game from a parsed replay. startGame installs the playback as the game's hooks only for
 * the length of gamestart, so gameStarting can put the recorded seed, enemy position, bomb gauge
 * and carried state in. After that, step and stepTick feed the events in order and check each due
 * digest against the live state. gameEnding keeps the first result it sees, and any disagreement
 * is remembered as the earliest tick in mismatch_.
 */
#include "replay/playback.h"

#include "gameplay/game.h"
#include "replay/random.h"
#include "replay/start_state.h"
#include "replay/state_digest.h"

namespace vorla {

// Any index outside 0 .. 3 does nothing.
void deliverTimer(Game& game, int index) {
    switch (index) {
        case 0: game.Timer1_Timer(); break;
        case 1: game.Timer2_Timer(); break;
        case 2: game.Timer3_Timer(); break;
        case 3: game.Timer4_Timer(); break;
        default: break;
    }
}

ReplayPlayback::ReplayPlayback(Game& game, GameRandom& random, const ReplayFile& replay)
    : game_(game), random_(random), replay_(replay) {}

// Character 2 means Pelora and any other value means Tavi. The earlier hooks come back once
// gamestart returns, so only the start goes through this object directly.
void ReplayPlayback::startGame() {
    Game& g = game_;
    g.difficulty = replay_.start.difficulty;
    g.characterIndex = replay_.start.character;
    g.currentCharacter = replay_.start.character == 2 ? &g.peloraCharacter : &g.taviCharacter;
    g.showactivity(g.form.Panelbox);
    GameHooks* before = g.hooks;
    g.hooks = this;
    g.gamestart();
    g.hooks = before;
}

// The generator is reseeded here, inside gamestart, so the game's draws follow the recorded seed
// from this point on.
void ReplayPlayback::gameStarting(Game& game) {
    random_.reseed(replay_.start.seed);
    game.form.ploon.Move(replay_.start.enemyLeft, replay_.start.enemyTop);
    game.bombGauge = replay_.start.bombGauge;
    applyCarried(game, replay_.start.carried);
}

// Only the first call records the result. Later calls change nothing.
bool ReplayPlayback::gameEnding(Game& game) {
    if (!ended_) {
        ended_ = true;
        score_ = game.finalScore();
        sheep_ = game.sheepCount;
        graze_ = game.grazeCount;
        // The recording stops inside the event that ends the game: anything
        // after it means this game ended elsewhere than the recorded one.
        if (eventsLeft()) mismatchAt(ticks_);
    }
    return false;
}

// A run of ticks is used up one call at a time: with count 3, runDone_ goes 1, 2, 3 and next_
// moves on when it reaches 3. Any other kind of event moves on at once. ticks_ counts the ticks
// already run, so when the 101st arrives (ticks_ 100, k 0) digests[0] is compared before it runs.
// A missing digest counts as a mismatch too.
bool ReplayPlayback::step() {
    if (ended_ || !eventsLeft()) return false;
    const ReplayEvent& e = replay_.events[next_];
    if (e.kind != ReplayEvent::Ticks || ++runDone_ >= e.count) {
        ++next_;
        runDone_ = 0;
    }
    switch (e.kind) {
        case ReplayEvent::Ticks:
            if (ticks_ > 0 && ticks_ % kDigestInterval == 0) {
                const std::size_t k = std::size_t(ticks_ / kDigestInterval) - 1;
                if (k >= replay_.digests.size() || replay_.digests[k] != stateDigest(game_, random_))
                    mismatchAt(ticks_);
            }
            ++ticks_;
            // A real timer only fires while it is enabled.
            if (game_.form.Timer1.Enabled)
                game_.Timer1_Timer();
            else
                mismatchAt(ticks_);
            break;
        case ReplayEvent::Blink:
            // A blink with its timer off is skipped without counting as a mismatch.
            if (game_.form.Timer2.Enabled) game_.Timer2_Timer();
            break;
        case ReplayEvent::KeyDown: game_.Form_KeyDown(e.key, e.shift); break;
        case ReplayEvent::KeyUp: game_.Form_KeyUp(e.key, e.shift); break;
    }
    return true;
}

// The kind is read before step, because step may move next_ on to the following event.
bool ReplayPlayback::stepTick() {
    while (eventsLeft() && !ended_) {
        const bool tick = replay_.events[next_].kind == ReplayEvent::Ticks;
        step();
        if (tick) return true;
    }
    return false;
}

}  // namespace vorla
