// Contacts and the heroine's side of them: the one contact test, grazing and
// the bomb gauge, a bullet hit and its death window, running into the enemy,
// dying, and the blink that follows a death.
#include <string>

#include "gameplay/colours.h"
#include "gameplay/game.h"

namespace vorla {

bool Game::collisionjudge(const Control& object1, const Control& object2) const {
    // Only the first one's centre and the second one's rectangle count, all
    // edges excluded; circles are tested as their squares.
    double cx = object1.Left + object1.Width / 2;
    double cy = object1.Top + object1.Height / 2;
    return object2.Top < cy && cy < object2.Top + object2.Height && object2.Left < cx &&
           cx < object2.Left + object2.Width;
}

void Game::showGrazePanel() {
    form.showgraze.Caption = std::to_string(grazeCount);
    const Shape& bar = form.bombbar;
    form.nowbombbar.Move(bar.Left, bar.Top, bombGauge * bar.Width / grazePerBomb, bar.Height);
}

void Game::grazeTest(Shape& bullet) {
    if (bullet.Tag != 1) return;
    grazeCount += 1;
    bullet.Tag = 0;
    effect(Effect::Graze);
    bombGauge += 1;
    // Drawn before the award resets the gauge, so it stays full until the next graze.
    showGrazePanel();
    if (bombGauge >= grazePerBomb && bombs < 4) {
        bombs += 1;
        grazePerBomb += 1;
        bombGauge = 0;
    }
    if (bombGauge >= grazePerBomb && bombs >= 4 && !bombRequested) {
        // The stock is full: the gauge fires a spell card for free.
        bombRequested = true;
        grazePerBomb += 1;
        bombGauge = 0;
    }
}

void Game::hitTest(Shape& bullet) {
    if (!collisionjudge(form.player, bullet)) return;
    bullet.Visible = false;
    hitWindow = isTavi() ? 12 : 8;
    form.player.Visible = true;
    form.player.FillColor = colour::Red;
    hitPending = true;
}

void Game::bodyContact() {
    if (collisionjudge(form.player, form.ploon)) die();
}

void Game::hitCountdown() {
    hitWindow -= 1;
    if (hitWindow <= 0) {
        die();
        hitPending = false;
    }
}

void Game::die() {
    if (invincibleTicks > 0 || enemyStunned) return;
    effect(Effect::Death);
    lives -= 1;
    if (bombs < 4) bombs += 1;
    Image& cover = form.playercover;
    if (isTavi()) {
        form.player.Move(2800, 5640, 130, 130);
        cover.Move(2640, 5280, cover.Width, cover.Height);
        invincibleTicks = 60;
    } else if (isPelora()) {
        form.player.Move(2790, 5640, 140, 140);
        cover.Move(2640, 5280, cover.Width, cover.Height);
        invincibleTicks = 50;
    }
    hideBullets();
    form.Timer2.Enabled = true;
    form.player.FillColor = colour::White;
}

void Game::Timer2_Timer() {
    blinkTicks += 1;
    form.playercover.Visible = !form.playercover.Visible;
    if (blinkTicks > 5) {
        blinkTicks = 0;
        form.Timer2.Enabled = false;
    }
}

}  // namespace vorla
