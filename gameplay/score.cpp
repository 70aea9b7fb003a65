// The score of a game and the one way a game ends (lives run out, or the
// player quits from the pause).
#include <string>

#include "gameplay/game.h"

namespace vorla {

long long Game::finalScore() const {
    // 64 bits: a few defeats already pass what 16 or 32 bits were ever meant for.
    return grazeCount * 500LL + sheepCount * 5000LL + enemyMaxHP * 10LL +
           enemiesDefeated * 100000LL;
}

void Game::endGame() {
    // gameover may wait on the network and let events run meanwhile; a second
    // end (a tick, or X on a pause) must not start inside the first.
    if (endingGame) return;
    endingGame = true;
    escapeWhileEnding = false;
    form.showscore.Caption = std::to_string(finalScore());
    form.showsheep_final.Caption = std::to_string(sheepCount);
    // The game-over screen goes up before the wait, so keys during the wait
    // reach that screen and not the play keys.
    showactivity(form.gameoverbox);
    // No more ticks of this game while the flow waits; the tick that got
    // here still runs to its end.
    form.Timer1.Enabled = false;
    gameover();
    endingGame = false;
    // An Esc released during the wait counts now, through the normal key path.
    if (escapeWhileEnding) {
        escapeWhileEnding = false;
        uphandle(vk::Escape, 0);
    }
}

}  // namespace vorla
