// Multi-line texts of the front end (the manual pages, the heroines' details)
// are kept line by line in the code and shown with CR LF between the lines.
#pragma once

#include <initializer_list>
#include <string>

namespace vorla {

inline std::string joinLines(std::initializer_list<std::string> lines) {
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        if (!first) text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

// The same lines, each in the language the game shows its texts in.
std::string joinShownLines(std::initializer_list<std::string> lines);

}  // namespace vorla
