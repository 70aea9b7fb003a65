#include "replay/viewer.h"

#include <algorithm>
#include <string>

#include "frontend/extra_texts.h"
#include "frontend/language.h"
#include "gameplay/game.h"
#include "surface/layout.h"

namespace vorla {

namespace {
constexpr int kFastForward = 4;
// Quarter ticks per frame timer event at each speed: ¼× ½× 1× 2× 4×.
constexpr int kQuarters[ReplayViewer::kSpeeds] = {1, 2, 4, 8, 16};
constexpr Colour kLabelColour = 12582912;  // a deep blue, clear on the light field
}  // namespace

ReplayViewer::ReplayViewer(Game& game, GameRandom& random, ReplayFile replay, bool endProgram)
    : game_(game),
      random_(random),
      replay_(std::move(replay)),
      playback_(std::make_unique<ReplayPlayback>(game, random, replay_)),
      endProgram_(endProgram) {
    // Just below the enemy's health bar, inside the field.
    label_.Move(240, 420, 5900, 300);
    label_.font = layout::parseFont("SimSun 10.5 b");
    hint_.Move(240, 720, 5900, 300);
    hint_.font = layout::parseFont("SimSun 9 b");
    for (Label* l : {&label_, &hint_}) {
        l->ForeColor = kLabelColour;
        l->Visible = false;
        game_.form.add(l, true);
    }
}

ReplayViewer::~ReplayViewer() {
    auto& kids = game_.form.children;
    kids.erase(std::remove_if(kids.begin(), kids.end(), [this](Control* c) { return c == &label_ || c == &hint_; }),
               kids.end());
}

void ReplayViewer::start() {
    recordHighlight_ = game_.records.highlight();
    held_.keep(game_, random_);
    // No splash or menu may take the screen over while the game plays.
    game_.form.Timer4.Enabled = false;
    startPlayback();
}

void ReplayViewer::startPlayback() {
    playback_->startGame();
    showLabel();
}

void ReplayViewer::showLabel() {
    const bool shown = !finished_;
    label_.Visible = shown;
    hint_.Visible = shown && paused_;
    label_.Caption = std::string(texts::kReplay) + "  " + replay_.playerName + "  " +
                     difficultyName(replay_.start.difficulty) + "  " + characterName(replay_.start.character) +
                     "  " + texts::kReplaySpeeds[speed_] + (paused_ ? "  " + tr(texts::kReplayPaused) : "");
    hint_.Caption = tr(texts::kReplayHint);
}

void ReplayViewer::advance(long long ticks) {
    // Sheep and bullets come to the front as they enter; the label stays on top.
    game_.form.raise(&hint_);
    game_.form.raise(&label_);
    for (long long i = 0; i < ticks && !finished_; ++i) {
        playback_->stepTick();
        // A pause in the recording stopped the frame timer; what happened
        // during it (the keys that resumed or ended the game) follows at once.
        while (!playback_->gameEnded() && playback_->eventsLeft() && !game_.form.Timer1.Enabled) playback_->step();
        if (playback_->gameEnded() || !playback_->eventsLeft()) finish();
    }
}

void ReplayViewer::seek(long long tick) {
    if (finished_) return;
    tick = std::max(0LL, tick);
    // The ticks skipped over are not heard: a jump is silent, not a burst of
    // every shot and graze on the way.
    EffectSink* const effects = game_.effects;
    game_.effects = nullptr;
    if (tick < playback_->ticks()) {
        // From the start again: the same start and the same events make the
        // same game, tick for tick.
        playback_ = std::make_unique<ReplayPlayback>(game_, random_, replay_);
        game_.form.pause.Visible = false;
        game_.form.quittip.Visible = false;
        startPlayback();
    }
    advance(tick - playback_->ticks());
    game_.effects = effects;
}

void ReplayViewer::togglePause() {
    paused_ = !paused_;
    showLabel();
}

void ReplayViewer::changeSpeed(int step) {
    speed_ = std::clamp(speed_ + step, 0, kSpeeds - 1);
    quarterTicks_ = 0;
    showLabel();
}

void ReplayViewer::finish() {
    if (finished_) return;
    finished_ = true;
    showLabel();
    if (game_.activeScreen == "Panelbox") game_.endGame();  // the player's Esc, or a recording cut short
    game_.form.showscore.Caption = std::to_string(replay_.score);
    game_.form.showsheep_final.Caption = std::to_string(replay_.sheep);
    game_.form.uploadtip.Caption = tr("回放结束");
}

long long ReplayViewer::divergedAt() const {
    const long long tick = playback_->firstMismatchTick();
    if (cutAt_ >= 0) return tick >= 0 && tick < cutAt_ ? tick : -1;
    if (tick >= 0) return tick;
    const bool same = playback_->gameEnded() && playback_->score() == replay_.score &&
                      playback_->sheep() == replay_.sheep && playback_->graze() == replay_.graze &&
                      playback_->ticks() == replay_.ticks;
    return same ? -1 : playback_->ticks();
}

void ReplayViewer::keyDown(int key, int /*shift*/) {
    if (done_) return;
    // A held key repeats its key-down: only a fresh press of Esc counts.
    const bool freshEsc = key == vk::Escape && !escHeld_;
    if (key == vk::Escape) escHeld_ = true;
    if (!finished_) {
        switch (key) {
            case vk::Z: fast_ = true; break;
            case vk::Escape:
                cutAt_ = playback_->ticks();
                finish();
                break;
            case vk::Space:
                // Held, Space would flicker between paused and playing.
                if (!spaceHeld_) togglePause();
                spaceHeld_ = true;
                break;
            case vk::Left: changeSpeed(-1); break;
            case vk::Right: changeSpeed(1); break;
            // Held, these repeat, and each repeat is another 10 s.
            case vk::Up: seek(playback_->ticks() - kJumpTicks); break;
            case vk::Down: seek(playback_->ticks() + kJumpTicks); break;
            default: break;
        }
        return;
    }
    if (freshEsc) escDownAtEnd_ = true;
}

void ReplayViewer::keyUp(int key, int /*shift*/) {
    if (done_) return;
    if (key == vk::Escape) escHeld_ = false;
    if (key == vk::Space) spaceHeld_ = false;
    if (!finished_) {
        if (key == vk::Z) fast_ = false;
        return;
    }
    // Only an Esc pressed on the game-over screen leaves it, not the release
    // of the one that ended the playback.
    if (key != vk::Escape || !escDownAtEnd_) return;
    done_ = true;
    // The watched game's end ran the game-over flow on the player's game:
    // the next real game starts from what it would have had without it.
    held_.putBack(game_, random_);
    if (endProgram_) game_.platform.End(0);
    if (back_) {
        back_();
        return;
    }
    // Back on the record screen, on the game that was watched.
    game_.showactivity(game_.form.recordbox);
    game_.records.select(recordHighlight_);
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
    if (index != 0 || paused_) return;
    quarterTicks_ += kQuarters[speed_] * (fast_ ? kFastForward : 1);
    const int ticks = quarterTicks_ / 4;
    quarterTicks_ %= 4;
    advance(ticks);
}

}  // namespace vorla
