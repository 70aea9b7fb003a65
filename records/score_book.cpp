// The game's side of the ledger: keeping a finished game and listing the
// kept games on the record screen.
#include <fstream>
#include <sstream>

#include "gameplay/game.h"
#include "records/ledger.h"
#include "records/md5.h"
#include "records/record_columns.h"
#include "surface/paths.h"

namespace vorla {

std::string Game::ledgerPath() {
    // "Score.dat" and "score.dat" are one file: whichever exists is used.
    return resolvePath(platform.AppPath(), "\\Score.dat");
}

std::string Game::recordLine() {
    return ledgerLine(*md5Engine, form.showscore.Caption, playerName, currentCharacter->name,
                      form.Rank_showdiff[difficulty].Caption);
}

bool Game::keepRecord(const std::string& line) { return appendLedgerLine(ledgerPath(), line); }

void Game::loadrecord() {
    std::ifstream in(ledgerPath(), std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();  // no ledger yet: the header alone
    records.load(listedRecords(*md5Engine, bytes.str()));
    form.scorelabel.Caption = records.caption();
}

}  // namespace vorla
