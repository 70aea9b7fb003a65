// Laying the record list out under its headings; see record_columns.h.
#include "records/record_columns.h"

#include <array>

#include "records/ledger.h"
#include "surface/text_encoding.h"

namespace vorla {

namespace {

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while ((i = s.find_first_not_of(' ', i)) != std::string::npos) {
        size_t end = s.find(' ', i);
        if (end == std::string::npos) end = s.size();
        out.push_back(s.substr(i, end - i));
        i = end;
    }
    return out;
}

// The four fields, each starting under its heading.
std::string layOut(const std::array<std::string, 4>& fields, const std::vector<size_t>& at) {
    std::string out;
    size_t col = 0;
    for (size_t f = 0; f < 4; ++f) {
        if (f > 0) {
            // At least one space, so a long field never runs into the next.
            const size_t pad = at[f] > col ? at[f] - col : 1;
            out.append(pad, ' ');
            col += pad;
        }
        out += fields[f];
        col += displayColumns(fields[f]);
    }
    return out;
}

// One game's line under the headings, or the line as it stands.
std::string alignLine(const std::string& line, const std::vector<size_t>& at) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 4 || at.size() < 4) return line;
    // Score, heroine and difficulty never hold a space; the name may.
    const size_t nameStart = line.find_first_not_of(' ', line.find(w.front()) + w.front().size());
    const std::string& heroine = w[w.size() - 2];
    size_t heroineAt = line.rfind(heroine, line.rfind(w.back()) - 1);
    std::string name = line.substr(nameStart, heroineAt - nameStart);
    name.erase(name.find_last_not_of(' ') + 1);
    // A row that wrapped would push the rows below it, the newest games and
    // the highlight among them, off the screen: a name too long for the row
    // is cut and ends in an ellipsis. The ledger keeps it whole.
    std::string row = layOut({w.front(), name, heroine, w.back()}, at);
    std::string shown = name;
    while (displayColumns(row) > kRecordRowColumns && !shown.empty()) {
        size_t last = shown.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(shown[last]) & 0xC0) == 0x80) --last;
        shown.erase(last);
        row = layOut({w.front(), shown + "…", heroine, w.back()}, at);
    }
    return row;
}

}  // namespace

std::vector<size_t> headingColumns(const std::string& header) {
    std::vector<size_t> at;
    size_t col = 0;
    bool inWord = false;
    for (size_t i = 0; i < header.size();) {
        const size_t len = utf8SequenceLength(static_cast<unsigned char>(header[i]));
        const bool space = header[i] == ' ';
        if (!space && !inWord) at.push_back(col);
        inWord = !space;
        col += len == 1 ? 1 : 2;
        i += len;
    }
    return at;
}

std::string alignRecordRow(const std::string& row) { return alignLine(row, headingColumns(kRecordHeader)); }

std::string alignRecordColumns(const std::string& list) {
    const std::vector<size_t> at = headingColumns(kRecordHeader);
    std::string out;
    size_t start = 0;
    bool first = true;
    while (start <= list.size()) {
        size_t end = list.find("\r\n", start);
        if (end == std::string::npos) end = list.size();
        const std::string line = list.substr(start, end - start);
        out += first ? line : "\r\n" + alignLine(line, at);
        first = false;
        start = end + 2;
    }
    return out;
}

}  // namespace vorla
