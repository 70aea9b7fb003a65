// The play screen's keys: they only set what the next tick reads (movement,
// mode, shot interval, pause and spell card), except X on a paused game,
// which ends it.
#include "gameplay/colours.h"
#include "gameplay/game.h"

namespace vorla {

namespace {
constexpr long kNoShots = 99999999;

struct HeroineKeys {
    int step;          // twips per tick a held arrow gives
    long quickShots;   // ticks between volleys in quick mode
    long slowShots;
};
constexpr HeroineKeys kTavi{40, 9, 11};
constexpr HeroineKeys kPelora{55, 14, 12};
}  // namespace

// Slow mode is Shift alone; Shift with Ctrl or Alt counts as not held.
static void applyMode(Game& g, int shift) {
    const bool slow = shift == keymod::Shift;
    g.speedFactor = slow ? 0.5f : 1.0f;
    g.form.player.Visible = slow;
    g.shotMode = slow ? "slow" : "quick";
}

void Game::playKeyDown(int Keycode, int shift) {
    const HeroineKeys* h = isTavi() ? &kTavi : isPelora() ? &kPelora : nullptr;
    if (!h) return;
    switch (Keycode) {
        case vk::Left: moveLeft = h->step; break;
        case vk::Up: moveUp = h->step; break;
        case vk::Right: moveRight = h->step; break;
        case vk::Down: moveDown = h->step; break;
        default: break;
    }
    // The interval follows the mode as it was before this key.
    if (Keycode == vk::Z) shotInterval = shotMode == "quick" ? h->quickShots : h->slowShots;
    applyMode(*this, shift);
    if (Keycode == vk::Escape) {
        if (form.Timer1.Enabled) {
            // Halts at the end of the next tick; a second Esc before it is the same request.
            pauseRequested = true;
            form.pause.Visible = true;
            form.quittip.Visible = true;
        } else {
            form.Timer1.Enabled = true;
            form.pause.Visible = false;
            form.quittip.Visible = false;
        }
    }
    if (Keycode == vk::X) {
        if (!form.Timer1.Enabled) {
            endGame();
        } else if (bombTicks == 0 && bombs > 0) {
            bombRequested = true;
            bombs -= 1;
            hitPending = false;  // a card inside the death window saves her
            hitWindow = 10;
            form.player.FillColor = colour::White;
        }
    }
}

void Game::playKeyUp(int Keycode, int shift) {
    switch (Keycode) {
        case vk::Left: moveLeft = 0; break;
        case vk::Up: moveUp = 0; break;
        case vk::Right: moveRight = 0; break;
        case vk::Down: moveDown = 0; break;
        default: break;
    }
    applyMode(*this, shift);
    if (Keycode == vk::Z) shotInterval = kNoShots;
}

}  // namespace vorla
