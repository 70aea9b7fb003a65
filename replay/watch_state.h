// Watching a replay plays a whole game on the player's own game object: its
// start puts the recorded start state in, its end runs the game-over flow. So
// that the next real game starts exactly as it would have without watching,
// the viewer keeps everything a game start takes from before it and puts it
// back when the watching is over.
#pragma once

#include <array>
#include <cstdint>

#include "replay/start_state.h"
#include "surface/controls.h"

namespace vorla {

class Game;
class GameRandom;
class Character;

class HeldGameState {
public:
    void keep(const Game& game, const GameRandom& random);
    void putBack(Game& game, GameRandom& random) const;

private:
    CarriedState carried_;
    double enemyLeft_ = 0, enemyTop_ = 0;
    PictureRef enemyPicture_;
    int bombGauge_ = 0;
    float enemySpeedX_ = 0, enemySpeedY_ = 0, sheepSide_ = 0;
    double shotDistance_ = 0;
    int difficulty_ = 0, characterIndex_ = 0;
    Character* currentCharacter_ = nullptr;
    int lives_ = 0, bombs_ = 0, grazeCount_ = 0, sheepCount_ = 0, enemiesDefeated_ = 0;
    int enemyHP_ = 0, enemyMaxHP_ = 0, grazePerBomb_ = 0, bulletCount_ = 0, fireInterval_ = 0;
    double sheepChance_ = 0;
    std::uint64_t seed_ = 0, randomState_ = 0;
    PictureRef spriteFrame_;
    bool hitboxShown_ = false;
    Colour hitboxFill_ = 0;
    std::array<PictureRef, 21> starPictures_{};
};

}  // namespace vorla
