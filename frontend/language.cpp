// Looking texts up in the translation table; see language.h.
#include "frontend/language.h"

#include <unordered_map>

#include "frontend/character.h"
#include "frontend/manual.h"
#include "frontend/text_lines.h"
#include "gameplay/game.h"
#include "surface/layout.h"

namespace vorla {

namespace {

bool gEnglish = false;

// Built once on first use from the table; when a Chinese text is listed twice, emplace keeps its
// first English form.
const std::unordered_map<std::string, std::string>& englishOf() {
    static const std::unordered_map<std::string, std::string> map = [] {
        std::unordered_map<std::string, std::string> m;
        for (const Translation& t : translations()) m.emplace(t.chinese, t.english);
        return m;
    }();
    return map;
}

// The designed caption of a control back in the chosen language, unless the
// game has put another text there since.
template <class C>
void retitle(C& control, const std::string& chinese) {
    auto it = englishOf().find(chinese);
    if (it == englishOf().end()) return;
    // A caption in neither form of this text was put there by the game, so it is left as it is.
    if (control.Caption != chinese && control.Caption != it->second) return;
    control.Caption = gEnglish ? it->second : chinese;
}

}  // namespace

bool englishText() { return gEnglish; }
void setEnglishText(bool english) { gEnglish = english; }

std::string tr(const std::string& chinese) {
    if (!gEnglish) return chinese;
    auto it = englishOf().find(chinese);
    return it == englishOf().end() ? chinese : it->second;
}

std::string bothLanguages(const std::string& chinese) {
    auto it = englishOf().find(chinese);
    return it == englishOf().end() ? chinese : chinese + "\n" + it->second;
}

// Values are spliced into the shown template left to right, and only the template is scanned,
// never a value's own "{}". With "a{}b{}" and the one value "1" the result is "a1b{}"; values
// beyond the marks are dropped.
std::string trf(const std::string& chineseTemplate, const std::vector<std::string>& values) {
    const std::string shown = tr(chineseTemplate);
    std::string out;
    size_t next = 0, at = 0;
    while (true) {
        const size_t mark = shown.find("{}", at);
        if (mark == std::string::npos || next == values.size()) break;
        out += shown.substr(at, mark - at) + values[next++];
        at = mark + 2;
    }
    return out + shown.substr(at);
}

// An empty list gives an empty string; CR LF goes only between lines, never after the last.
std::string joinShownLines(std::initializer_list<std::string> lines) {
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        if (!first) text += "\r\n";
        text += tr(line);
        first = false;
    }
    return text;
}

void applyLanguage(Game& game) {
    Form1& form = game.form;
    retitle(form, "Vorla预览版");
    using RowsOf = std::vector<layout::Row> (*)();
    for (RowsOf rows : {layout::panelRows, layout::formRows, layout::sidePanelRows, layout::splashRows,
                        layout::recordRows, layout::manualRows, layout::gameoverRows, layout::optionRows,
                        layout::rankRows, layout::characterRows, layout::frameRows, layout::mainMenuRows}) {
        for (const layout::Row& r : rows()) {
            if (r.caption.empty()) continue;
            // A control that is neither a Label nor a Frame, or is not found, gives a null cast
            // and is skipped.
            Control* c = form.find(r.name, r.index);
            if (auto* label = dynamic_cast<Label*>(c)) retitle(*label, r.caption);
            if (auto* frame = dynamic_cast<Frame*>(c)) retitle(*frame, r.caption);
        }
    }
    // The manual opens on its first page; the page on screen changes with it.
    const std::string shownPage = form.manual_body.Caption;
    // The page on screen is found by its text among the old pages and replaced by the page at the
    // same index in the new language; when no old page matches, the first page is shown.
    const auto oldPages = game.manualPages;
    game.manualPages = manualPageTexts();
    form.manual_body.Caption = game.manualPages[0];
    for (size_t i = 0; i < oldPages.size(); ++i)
        if (oldPages[i] == shownPage) form.manual_body.Caption = game.manualPages[i];
    // Both details are rebuilt so the heroine not on screen is also in the new language when
    // selected.
    game.taviCharacter.detail = taviDetail();
    game.peloraCharacter.detail = peloraDetail();
    if (game.currentCharacter) form.characterdetail.Caption = game.currentCharacter->detail;
}

}  // namespace vorla
