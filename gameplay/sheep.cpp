// Sheep and the side panel: sheep entering, walking and being collected, the
// life and bomb icons and the sheep counter.
#include "gameplay/game.h"

namespace vorla {

// Filled in with the heroine's part of the game.
void Game::sheepEntry() {}
void Game::sheepLoop() {}
void Game::sideIcons() {}
void Game::sheepCounter() {}

}  // namespace vorla
