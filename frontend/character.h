// A heroine of the roster: the texts of the character-select screen and the
// colour of her name.
#pragma once

#include <string>

namespace vorla {

class Character {
public:
    std::string name;
    std::string detail;  // lines joined by CR LF
    std::string title;
    // Kept as decimal text, as the roster has always stored it.
    std::string color() const { return color_; }
    void setColor(long value) { color_ = std::to_string(value); }
    // Never used by the game; it stays empty for the whole run.
    std::string pic[4];

private:
    std::string color_;
};

// The roster's detail texts, as character select shows them.
std::string taviDetail();
std::string peloraDetail();

}  // namespace vorla
