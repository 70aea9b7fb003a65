// The heroine: sprite frames, her shots in flight, her movement with the edge
// stops, and the volley.
#include "gameplay/game.h"

namespace vorla {

// Filled in with the heroine's part of the game.
void Game::spriteFrame() {}
void Game::shotStep() {}
void Game::movementStep() {}
void Game::playershoot(const std::string&) {}

}  // namespace vorla
