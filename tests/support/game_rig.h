// A game ready to play without the data files, for unit tests and benchmarks
// alike (no test framework here): blank pictures of the shipped sizes, the
// roster's names, the pools as start-up builds them, and a game started as
// character select starts one.
#pragma once

#include <memory>

#include "gameplay/game.h"
#include "replay/headless.h"

namespace vorla::test {

// A black picture of w × h pixels.
inline PictureRef pic(int w, int h) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->rgb.assign(size_t(w) * h * 3, 0);
    return p;
}

// What start-up prepares before the first game: every sprite's pictures, the
// heroines' names and the pools, with the big stars and the sheep that are
// visible as designed hidden (the verifier's own headless game).
inline void prepareGame(Game& game) { prepareHeadlessGame(game); }

// What the character-select screen does before it starts a game.
// character: 1 Tavi, 2 Pelora.
inline void startGame(Game& game, int difficulty, int character) {
    game.difficulty = difficulty;
    game.characterIndex = character;
    game.currentCharacter = character == 1 ? &game.taviCharacter : &game.peloraCharacter;
    game.gamestart();
}

}  // namespace vorla::test
