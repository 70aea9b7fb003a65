// Spell cards: Tavi's growing circle and Pelora's big stars.
#include "gameplay/game.h"

namespace vorla {

// Filled in with the heroine's part of the game.
void Game::bigStarStep() {}
void Game::spellStart() { bombRequested = false; }
void Game::spellStep() {}
void Game::peloraspell(int) {}

}  // namespace vorla
