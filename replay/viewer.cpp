#include "replay/viewer.h"

#include <string>

#include "gameplay/game.h"

namespace vorla {

namespace {
constexpr int kFastForward = 4;
}

ReplayViewer::ReplayViewer(Game& game, GameRandom& random, ReplayFile replay, bool endProgram)
    : game_(game), replay_(std::move(replay)), playback_(game, random, replay_), endProgram_(endProgram) {}

void ReplayViewer::start() {
    recordHighlight_ = game_.records.highlight();
    // No splash or menu may take the screen over while the game plays.
    game_.form.Timer4.Enabled = false;
    playback_.startGame();
}

void ReplayViewer::advance(int ticks) {
    for (int i = 0; i < ticks && !finished_; ++i) {
        playback_.stepTick();
        // A pause in the recording stopped the frame timer; what happened
        // during it (the keys that resumed or ended the game) follows at once.
        while (!playback_.gameEnded() && playback_.eventsLeft() && !game_.form.Timer1.Enabled) playback_.step();
        if (playback_.gameEnded() || !playback_.eventsLeft()) finish();
    }
}

void ReplayViewer::finish() {
    if (finished_) return;
    finished_ = true;
    if (game_.activeScreen == "Panelbox") game_.endGame();  // the player's Esc, or a recording cut short
    game_.form.showscore.Caption = std::to_string(replay_.score);
    game_.form.showsheep_final.Caption = std::to_string(replay_.sheep);
    game_.form.uploadtip.Caption = "回放结束";
}

long long ReplayViewer::divergedAt() const {
    const long long tick = playback_.firstMismatchTick();
    if (cutAt_ >= 0) return tick >= 0 && tick < cutAt_ ? tick : -1;
    if (tick >= 0) return tick;
    const bool same = playback_.gameEnded() && playback_.score() == replay_.score &&
                      playback_.sheep() == replay_.sheep && playback_.graze() == replay_.graze &&
                      playback_.ticks() == replay_.ticks;
    return same ? -1 : playback_.ticks();
}

void ReplayViewer::keyDown(int key, int /*shift*/) {
    if (done_) return;
    // A held key repeats its key-down: only a fresh press of Esc counts.
    const bool freshEsc = key == vk::Escape && !escHeld_;
    if (key == vk::Escape) escHeld_ = true;
    if (!finished_) {
        if (key == vk::Z) fast_ = true;
        if (key == vk::Escape) {
            cutAt_ = playback_.ticks();
            finish();
        }
        return;
    }
    if (freshEsc) escDownAtEnd_ = true;
}

void ReplayViewer::keyUp(int key, int /*shift*/) {
    if (done_) return;
    if (key == vk::Escape) escHeld_ = false;
    if (!finished_) {
        if (key == vk::Z) fast_ = false;
        return;
    }
    // Only an Esc pressed on the game-over screen leaves it, not the release
    // of the one that ended the playback.
    if (key != vk::Escape || !escDownAtEnd_) return;
    done_ = true;
    if (endProgram_) game_.platform.End(0);
    // Back on the record screen, on the game that was watched.
    game_.showactivity(game_.form.recordbox);
    game_.records.move(recordHighlight_);
    game_.form.scorelabel.Caption = game_.records.caption();
}

void ReplayViewer::timer(int index) {
    if (done_ || index == 2 || index == 3) {
        deliverTimer(game_, index);
        return;
    }
    if (finished_) {
        if (index == 1) deliverTimer(game_, index);
        return;
    }
    // Blinks come from the recording; the frame timer only sets the pace.
    if (index == 0) advance(fast_ ? kFastForward : 1);
}

}  // namespace vorla
