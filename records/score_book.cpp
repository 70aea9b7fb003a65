// The game's side of the ledger: keeping a finished game and listing the
// kept games on the record screen.
#include <optional>
#include <string>

#include "gameplay/game.h"
#include "records/ledger.h"
#include "records/md5.h"
#include "surface/data_file.h"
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
    // The screen shows only the first few dozen lines; 16 MiB is over a
    // hundred thousand games. No ledger yet (or not a file): the header alone.
    const std::optional<std::string> bytes = readDataFileHead(ledgerPath(), 16 << 20);
    records.load(listedRecords(*md5Engine, bytes.value_or(std::string())));
    form.scorelabel.Caption = records.caption();
}

}  // namespace vorla
