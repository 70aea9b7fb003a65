// The frame tick: one event of Timer1 advances the game by one step, in thirty
// stages whose order is part of the game's feel (what is tested before what).
#include <string>

#include "gameplay/game.h"

namespace vorla {

void Game::Timer1_Timer() {
    if (invincibleTicks > 0) invincibleTicks -= 1;                        // 1
    form.Enemypoint.Move(form.ploon.Left, form.Enemypoint.Top);           // 2
    releaseClock();                                                       // 3
    bulletWalk();                                                         // 4
    bigStarStep();                                                        // 5
    if (burstTicks > 200) burstStart();                                   // 6
    if (burstTicks <= 0) burstEnd();                                      // 7
    if (bursting) burstTicks -= 3;                                        // 8
    if (characterIndex == 1 || characterIndex == 2) spriteFrame();        // 9
    shotStep();                                                           // 10
    movementStep();                                                       // 11
    // The tick goes on after the end: the rest runs on what gameover left.
    if (lives <= 0) endGame();                                            // 12
    frameRate();                                                          // 13
    shotTicks += 1;                                                       // 14
    bodyContact();                                                        // 15
    if (shotTicks >= shotInterval) {                                      // 16
        shotTicks = 0;
        playershoot(shotMode);
    }
    if (enemyHP > 0) hpBar();                                             // 17
    if (enemyHP <= 0) enemyDefeated();                                    // 18
    if (enemyStunned) stunRecovery();                                     // 19
    if (bombRequested) spellStart();                                      // 20
    if (bombTicks > 0) spellStep();                                       // 21
    if (platform.Rnd() < sheepChance) sheepEntry();                       // 22
    sheepLoop();                                                          // 23
    if (hitPending) hitCountdown();                                       // 24
    if (enemyMoveTicks <= 0 && !enemyStunned && !bursting) enemyrndmove(); // 25
    if (enemyMoveTicks > 0) enemyStep();                                  // 26
    sideIcons();                                                          // 27
    animTicks += 1;                                                       // 28
    sheepCounter();                                                       // 29
    if (pauseRequested) {                                                 // 30
        pauseRequested = false;
        form.Timer1.Enabled = false;
    }
}

void Game::frameRate() {
    // Single precision throughout, as the clock itself is kept.
    float now = float(platform.Timer());
    if (now - fpsStart >= 1) {
        fpsStart = now;
        form.showfps.Caption = std::to_string(fpsTicks);
        fpsTicks = 0;
    } else if (now < fpsStart) {
        // The clock went back (midnight): start a fresh second rather than
        // freezing the display until the clock catches up a day later.
        fpsStart = now;
        fpsTicks = 0;
    }
    fpsTicks += 1;
}

}  // namespace vorla
