// A short fingerprint of everything that decides how a game goes on: counters,
// flags, the heroine, the enemy, every object in play and the random source.
// What is only shown (the frame rate, blinking, captions) takes no part.
#pragma once

#include <cstdint>

namespace vorla {

class Game;
class GameRandom;

std::uint32_t stateDigest(const Game& game, const GameRandom& random);

}  // namespace vorla
