// The record screen's list. The ledger reader replaces this when it lands; until
// then the screen shows an empty list rather than stale text.
#include "gameplay/game.h"

namespace vorla {

void Game::loadrecord() { form.scorelabel.Caption.clear(); }

}  // namespace vorla
