// Laying the record list out under its headings; see record_columns.h.
#include "records/record_columns.h"

#include <array>
#include <vector>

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

// The four fields, each starting where the text before its heading ends
// (at[f] pixels), or a space after the field before when that is further.
std::string layOut(const std::array<std::string, 4>& fields, const std::vector<int>& at, const TextWidth& width) {
    std::string out = fields[0];
    for (size_t f = 1; f < 4; ++f) {
        out += ' ';
        while (width(out) < at[f]) out += ' ';
        out += fields[f];
    }
    return out;
}

// The name cut by whole characters, with an ellipsis, until the text up to
// it and one space after it stays left of the heroine's heading.
std::string fitName(const std::string& score, const std::string& name, const std::vector<int>& at,
                    const TextWidth& width) {
    auto reaches = [&](const std::string& shown) {
        std::string upTo = score + ' ';
        while (width(upTo) < at[1]) upTo += ' ';
        return width(upTo + shown + ' ') > at[2];
    };
    if (!reaches(name)) return name;
    std::string shown = name;
    while (!shown.empty()) {
        size_t last = shown.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(shown[last]) & 0xC0) == 0x80) --last;
        shown.erase(last);
        shown.erase(shown.find_last_not_of(' ') + 1);
        if (!reaches(shown + "…")) break;
    }
    return shown + "…";
}

// One game's line under the headings, or the line as it stands.
std::string alignLine(const std::string& line, const std::vector<int>& at, const TextWidth& width) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 4 || at.size() < 4) return line;
    // Score, heroine and difficulty never hold a space; the name may.
    const size_t nameStart = line.find_first_not_of(' ', line.find(w.front()) + w.front().size());
    const std::string& heroine = w[w.size() - 2];
    size_t heroineAt = line.rfind(heroine, line.rfind(w.back()) - 1);
    std::string name = line.substr(nameStart, heroineAt - nameStart);
    name.erase(name.find_last_not_of(' ') + 1);
    // A name running into the heroine's column would push the heroine and
    // the difficulty out from under their headings, and a row that wrapped
    // would push the rows below it, the newest games among them, off the
    // screen: a name too wide for its column is cut, by its drawn width, and
    // ends in an ellipsis. The ledger keeps it whole.
    return layOut({w.front(), fitName(w.front(), name, at, width), heroine, w.back()}, at, width);
}

// Where the header's headings start, drawn: the width of the text before each.
std::vector<int> headingPixels(const std::string& header, const TextWidth& width) {
    std::vector<int> at;
    bool inWord = false;
    for (size_t i = 0; i < header.size();) {
        const bool space = header[i] == ' ';
        if (!space && !inWord) at.push_back(i == 0 ? 0 : width(header.substr(0, i)));
        inWord = !space;
        i += utf8SequenceLength(static_cast<unsigned char>(header[i]));
    }
    return at;
}

}  // namespace

int columnsWidth(const std::string& text) { return int(displayColumns(text)) * 8; }

std::string alignRecordRow(const std::string& row, const TextWidth& width) {
    return alignLine(row, headingPixels(kRecordHeader, width), width);
}

std::string alignRecordColumns(const std::string& list, const TextWidth& width) {
    const std::vector<int> at = headingPixels(kRecordHeader, width);
    std::string out;
    size_t start = 0;
    bool first = true;
    while (start <= list.size()) {
        size_t end = list.find("\r\n", start);
        if (end == std::string::npos) end = list.size();
        const std::string line = list.substr(start, end - start);
        out += first ? line : "\r\n" + alignLine(line, at, width);
        first = false;
        start = end + 2;
    }
    return out;
}

}  // namespace vorla
