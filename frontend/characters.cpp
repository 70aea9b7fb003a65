// The two heroines and the character-select screen.
#include "frontend/language.h"
#include "frontend/text_lines.h"
#include "gameplay/game.h"

namespace vorla {

// Six lines each; the leading spaces line the ratings up on screen.
std::string taviDetail() {
    // Each line goes through tr on its own and the lines are joined with CR LF, so the text is in
    // the language chosen when this is called; applyLanguage calls both functions again after a
    // switch.
    return joinShownLines({"     射击速度:★★★★", "  高速移动速度:★★★", "  低速移动速度:★★★",
                      "      弹幕伤害:★★", "        判定点:小", "符卡:逐渐播散至全屏并消弹的红色封魔阵"});
}

std::string peloraDetail() {
    return joinShownLines({"     射击速度:★★", "  高速移动速度:★★★★", "  低速移动速度:★★",
                      "      弹幕伤害:★★★★★", "        判定点:大", "符卡:朝前方一定角度发射的数颗超大星星"});
}

void Game::showCharacter() {
    form.characterdetail.Caption = currentCharacter->detail;
    form.charactername.Caption = currentCharacter->name;
    form.charactertitle.Caption = currentCharacter->title;
    // The colour is kept as decimal text and read back with std::stol, which throws on empty text,
    // so setColor must have run for the heroine first.
    form.charactername.ForeColor = Colour(std::stol(currentCharacter->color()));
}

void Game::changeCharacter(int direct) {
    characterSelection += direct;
    // Selection wraps within 1 and 2: from 2, +1 gives 3 and becomes 1; from 1, -1 gives 0 and
    // becomes 2.
    if (characterSelection > 2) characterSelection = 1;
    if (characterSelection < 1) characterSelection = 2;
    if (characterSelection == 1) {
        currentCharacter = &taviCharacter;
        form.characterpic.setPicture(taviFrames[1]);
    }
    if (characterSelection == 2) {
        form.characterpic.setPicture(peloraFrames[1]);
        currentCharacter = &peloraCharacter;
    }
    showCharacter();
}

void Game::enterCharacterSelect() {
    currentCharacter = &taviCharacter;
    characterSelection = 1;
    form.characterpic.setPicture(taviFrames[1]);
    showCharacter();
    showactivity(form.characterbox);
}

void Game::resetCharacterSelection() {
    characterSelection = 1;
    currentCharacter = &taviCharacter;
    form.characterpic.setPicture(taviFrames[1]);
    form.charactername.ForeColor = 255;
}

}  // namespace vorla
