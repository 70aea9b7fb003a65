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

// The bytes appended for one line to a ledger whose last byte is lastByte (-1
// when it is empty): a line end first when the ledger lacks its final one,
// then the line and CR LF.
std::string ledgerRecord(int lastByte, const std::string& gbkLine);

// Appends one line and CR LF in a single write, creating the file if needed;
// when the file does not end with a line end, the write starts with one.
// Returns false (and leaves the file as it was) when it cannot be written or
// is not a regular file.
bool appendLedgerLine(const std::string& path, const std::string& gbkLine);

// The record screen's text from the ledger's bytes: the header, then CR LF and
// the part before "#" of every line whose check is intact, in file order.
// Lines too long to be the game's, holding NUL bytes or whose score field is
// not 1 to 20 digits are left out; bytes that are not GBK show as "?".
std::string recordList(md5& engine, const std::string& ledgerBytes);
// A listed game: its line as in Score.dat (GBK, no line end) and the part
// before "#" in UTF-8 (the record screen lays it out under its headings).
struct ListedRecord {
    std::string ledgerLine;
    std::string shown;
};
// The same games one by one, each with its line as the file holds it.
std::vector<ListedRecord> listedRecords(md5& engine, const std::string& ledgerBytes);

}  // namespace vorla
