/*
 * Saves and restores the parts of a game, and of its random source, that a game start takes from
 * before it. keep copies them into plain members. Those are the carried state, the enemy's place
 * and picture, the counters and tuning values, the random seed and state, the player sprite, the
 * hitbox and the star pictures. putBack writes the same set back. The viewer calls keep in start()
 * before the replay's playback begins and putBack once the player leaves its game-over screen.
 */
#include "replay/watch_state.h"

#include "gameplay/game.h"
#include "replay/random.h"

namespace vorla {

// Reads only, so it can run while the player's game sits on the record screen; every value is
// taken before the watched game overwrites it.
void HeldGameState::keep(const Game& g, const GameRandom& random) {
    carried_ = captureCarried(g);
    enemyLeft_ = g.form.ploon.Left;
    enemyTop_ = g.form.ploon.Top;
    enemyPicture_ = g.form.ploon.picture();
    bombGauge_ = g.bombGauge;
    enemySpeedX_ = g.enemySpeedX;
    enemySpeedY_ = g.enemySpeedY;
    sheepSide_ = g.sheepSide;
    shotDistance_ = g.shotDistance;
    difficulty_ = g.difficulty;
    characterIndex_ = g.characterIndex;
    currentCharacter_ = g.currentCharacter;
    lives_ = g.lives;
    bombs_ = g.bombs;
    grazeCount_ = g.grazeCount;
    sheepCount_ = g.sheepCount;
    enemiesDefeated_ = g.enemiesDefeated;
    enemyHP_ = g.enemyHP;
    enemyMaxHP_ = g.enemyMaxHP;
    grazePerBomb_ = g.grazePerBomb;
    bulletCount_ = g.bulletCount;
    fireInterval_ = g.fireInterval;
    sheepChance_ = g.sheepChance;
    // Both the seed and the current state are kept, so restore continues the exact sequence the
    // player's next game would have drawn, not one restarted from its seed.
    seed_ = random.seed();
    randomState_ = random.state();
    spriteFrame_ = g.form.playercover.picture();
    hitboxShown_ = g.form.player.Visible;
    hitboxFill_ = g.form.player.FillColor;
    for (size_t i = 0; i < starPictures_.size(); ++i) starPictures_[i] = g.form.bigstar[i].picture();
}

// Reverses keep in the same order: applyCarried first, then the single fields, so the later
// assignments win wherever the two overlap.
void HeldGameState::putBack(Game& g, GameRandom& random) const {
    applyCarried(g, carried_);
    g.form.ploon.Move(enemyLeft_, enemyTop_);
    // An empty picture reference is skipped, leaving whatever picture is shown instead of setting
    // nothing.
    if (enemyPicture_) g.form.ploon.setPicture(enemyPicture_);
    g.bombGauge = bombGauge_;
    g.enemySpeedX = enemySpeedX_;
    g.enemySpeedY = enemySpeedY_;
    g.sheepSide = sheepSide_;
    g.shotDistance = shotDistance_;
    g.difficulty = difficulty_;
    g.characterIndex = characterIndex_;
    g.currentCharacter = currentCharacter_;
    g.lives = lives_;
    g.bombs = bombs_;
    g.grazeCount = grazeCount_;
    g.sheepCount = sheepCount_;
    g.enemiesDefeated = enemiesDefeated_;
    g.enemyHP = enemyHP_;
    g.enemyMaxHP = enemyMaxHP_;
    g.grazePerBomb = grazePerBomb_;
    g.bulletCount = bulletCount_;
    g.fireInterval = fireInterval_;
    g.sheepChance = sheepChance_;
    // Restored after every game field, so the game and its random source stand together as they
    // did at keep.
    random.restore(seed_, randomState_);
    if (spriteFrame_) g.form.playercover.setPicture(spriteFrame_);
    g.form.player.Visible = hitboxShown_;
    g.form.player.FillColor = hitboxFill_;
    // Only the pictures: applyCarried has put back where each star flies.
    for (size_t i = 0; i < starPictures_.size(); ++i) {
        Image& star = g.form.bigstar[i];
        // Stars with no kept picture, or already showing it, are left alone.
        if (!starPictures_[i] || star.picture() == starPictures_[i]) continue;
        // The geometry is read before setPicture and set again after it, so each star keeps the
        // place and size that applyCarried gave it.
        const double left = star.Left, top = star.Top, width = star.Width, height = star.Height;
        star.setPicture(starPictures_[i]);
        star.Move(left, top, width, height);
    }
}

}  // namespace vorla
