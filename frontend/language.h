// The game's texts in Chinese (as designed) or English. Every text the game
// shows is written in Chinese in the code and looked up here when English is
// chosen; the one table of translations is keyed by the Chinese text, so a new
// text is one new line of frontend/language_table.cpp. Only what is shown
// changes: what goes into files and to the ranking server stays as it is.
#pragma once

#include <string>
#include <vector>

namespace vorla {

class Game;

struct Translation {
    const char* chinese;
    const char* english;
};

// The whole table, in the order it is written.
const std::vector<Translation>& translations();

// Which language the texts are shown in; Chinese unless the player chose.
bool englishText();
void setEnglishText(bool english);

// The text as it is shown now: its English form when English is chosen and
// the table has one, otherwise the text itself.
std::string tr(const std::string& chinese);
// The text and its English form on the next line, whatever is chosen: for
// what is said before any choice can be read (start-up on a terminal).
std::string bothLanguages(const std::string& chinese);
// A text with "{}" where the values go (a path, a reason): the shown form of
// the template, with the values put in in order.
std::string trf(const std::string& chineseTemplate, const std::vector<std::string>& values);

// Puts the chosen language on everything the game has already shown or
// prepared: the designed captions, the window's title, the manual's pages and
// the heroines' details. Captions the game has changed since are left alone.
void applyLanguage(Game& game);

}  // namespace vorla
