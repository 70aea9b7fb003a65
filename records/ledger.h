// The score ledger Score.dat: one GBK line per finished game, appended and never
// rewritten, each signed with a digest over its score so hand-edited scores are
// not listed on the record screen.
#pragma once

#include <string>
#include <vector>

namespace vorla {

class md5;

// Appended to the score digits before digesting, for the ledger and the ranking.
inline constexpr char kSigningKey[] = "quarn";

// The record screen's first line.
inline constexpr char kRecordHeader[] = "分数            玩家名          机体           难度";

// The score text as a whole number in plain digits (what the check signs).
std::string scoreDigits(const std::string& scoreCaption);

// One ledger line in GBK, without its line end: score, name, heroine and
// difficulty in print zones of 14 columns (a double-byte character takes two),
// then "#" and the digest of the score digits and the signing key. Characters
// GBK cannot hold are written as "?".
std::string ledgerLine(md5& engine, const std::string& scoreCaption, const std::string& playerName,
                       const std::string& heroine, const std::string& difficultyName);

// Appends one line and CR LF in a single write, creating the file if needed.
// Returns false (and leaves the file as it was) when it cannot be written.
bool appendLedgerLine(const std::string& path, const std::string& gbkLine);

// The record screen's text from the ledger's bytes: the header, then CR LF and
// the part before "#" of every line whose check is intact, in file order.
std::string recordList(md5& engine, const std::string& ledgerBytes);
// A listed game: its line as in Score.dat (GBK, no line end) and the part
// before "#" in UTF-8, as the record screen shows it.
struct ListedRecord {
    std::string ledgerLine;
    std::string shown;
};
// The same games one by one, each with its line as the file holds it.
std::vector<ListedRecord> listedRecords(md5& engine, const std::string& ledgerBytes);

}  // namespace vorla
