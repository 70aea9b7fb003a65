// The play screen's keys: they only set what the next tick reads.
#include "gameplay/game.h"

namespace vorla {

// Filled in with the heroine's part of the game.
void Game::playKeyDown(int, int) {}
void Game::playKeyUp(int, int) {}

}  // namespace vorla
