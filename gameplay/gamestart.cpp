// Game start: the pools as start-up builds them, and gamestart, which resets one
// game and starts the frame timer.
#include <algorithm>
#include <string>

#include "gameplay/colours.h"
#include "gameplay/enemy_band.h"
#include "gameplay/game.h"

namespace vorla {

namespace {
// Every property a bullet gets when it is made and when a game starts, in the
// order the pool has always been prepared.
void freshBullet(Shape& s, Colour fill) {
    s.BackStyle = 1;
    s.Visible = false;
    s.shape = Shape::Circle;
    s.FillColor = fill;
    s.BorderColor = colour::Red;
    s.FillStyle = 0;
    s.ZOrder(0);
    s.Tag = 1;
}
}  // namespace

bool Game::isTavi() const { return currentCharacter && currentCharacter->name == "Tavi"; }
bool Game::isPelora() const { return currentCharacter && currentCharacter->name == "Pelora"; }

void Game::buildPools() {
    for (int i = 1; i <= 1024; ++i) {
        Shape& s = form.addShape("w" + std::to_string(i));
        bulletShapes[i] = &s;
        freshBullet(s, randomBulletColour());
    }
    for (int i = 1; i <= 64; ++i) {
        Shape& s = form.addShape("p" + std::to_string(i));
        shotShapes[i] = &s;
        s.Move(0, 0, 120, 280);
        s.BackStyle = 1;
        s.Visible = false;
        s.shape = Shape::Rectangle;
        s.FillColor = colour::Red;
        s.BorderColor = colour::Red;
        s.FillStyle = 0;
        s.ZOrder(0);
    }
}

void Game::resetBulletPool() {
    // All 1024, not only the ones in play: a later game may use more of them.
    for (int i = 1; i <= 1024; ++i) freshBullet(*bulletShapes[i], randomBulletColour());
}

void Game::gamestart() {
    // The enemy starts where the last game left it, but inside the band its
    // own movement keeps it in. Every game's first tick draws it a fresh move
    // before any bounce, so games quit in their first tick could otherwise
    // walk it off the field a step at a time, where no shot reaches it and
    // its bullets vanish as they appear. Before the hooks: a replay records
    // where the game really starts.
    Image& enemy = form.ploon;
    enemy.Move(std::clamp(enemy.Left, enemyband::kLeftMin, enemyband::kLeftMax),
               std::clamp(enemy.Top, enemyband::kTopMin, enemyband::kTopMax));
    if (hooks) hooks->gameStarting(*this);
    resetBulletPool();                                        // 1
    form.ploon.setPicture(enemyPictures[1]);                  // 2
    if (isTavi())                                             // 3
        form.player.Move(2800, 5640, 130, 130);
    else if (isPelora())
        form.player.Move(2790, 5640, 140, 140);
    form.playercover.Move(2640, 5280, form.playercover.Width, form.playercover.Height);
    invincibleTicks = 0;                                      // 4
    burstTicks = 0;
    showactivity(form.Panelbox);                              // 5
    form.quittip.Visible = false;                             // 6
    media.send("stop cover");                                 // 7
    media.send("play ploon");
    enemyStunned = false;                                     // 8
    bombTicks = 0;
    sheepCount = 0;
    form.Timer1.Enabled = true;                               // 9
    blinkTicks = 0;                                           // 10
    moveLeft = moveRight = moveUp = moveDown = 0;
    enemyMoveTicks = 0;
    grazePerBomb = difficulty + 20;                           // 11
    grazeCount = 0;
    enemiesDefeated = 0;
    bulletCount = 10 * difficulty + 30;
    enemyHP = enemyMaxHP = 30 * difficulty + 300;
    sheepChance = 0.001 * difficulty + 0.007;
    fireInterval = 5 - difficulty;
    static const char* const kNames[4] = {"Easy", "Normal", "Hard", "Lunatic"};  // 12
    if (difficulty >= 0 && difficulty <= 3) {
        form.showdifficult.ForeColor = form.Rank_showdiff[difficulty].ForeColor;
        form.showdifficult.Caption = kNames[difficulty];
    }
    showactivity(form.Panelbox);                              // 13
    fpsStart = float(platform.Timer());                       // 14
    speedFactor = 1;
    fireTicks = 0;
    lives = 3;
    bombs = 3;
    bursting = false;
    form.Enemypoint.Visible = true;                           // 15

    // A death still pending when the last game ended must not kill the
    // heroine in the first ticks of this one.
    hitPending = false;
    hitWindow = 0;
    // The burst circle belongs to a running burst only.
    form.ploonbomb.Visible = false;
    freshPlayState();
}

void Game::freshPlayState() {
    // A game inherits what the last one left that it does not set itself: the
    // big stars still flying and each star's line for the whole run, the shot
    // mode, interval and count (a held Z keeps firing into the next game), a
    // bullet allowance not yet used, the sprite's tick count, each shot
    // shape's kind and speeds, and what the tick that ended the last game let
    // fly after its game-over flow (one volley, one sheep). Replays record that
    // inheritance as their start.
    // What is cleared here is what a player would see as a fault if it came
    // along: a hit still pending, a red or blinking heroine, the last game's
    // graze figures and frame-rate second.
    // These two are always clear after a game over; cleared so no replay depends on them.
    bombRequested = false;
    pauseRequested = false;
    form.player.Visible = shotMode == "slow";  // the hitbox shows the mode the game starts in
    form.player.FillColor = colour::White;
    form.Timer2.Enabled = false;
    form.playercover.Visible = true;
    // The side panel shows this game's figures from its first frame.
    showGrazePanel();
    fpsTicks = 0;
}

}  // namespace vorla
