// The menu screens' keys: main menu, difficulty and character select, the
// manual, options, records and the game-over screen. One selection index,
// menuIndex, is shared by the screens that have a list.
#include "frontend/online_board.h"
#include "frontend/options_screen.h"
#include "gameplay/game.h"

namespace vorla {

namespace {
// Only the selected-versus-plain pairing matters to the handlers: each move paints the old entry
// plain and the new one selected.
constexpr Colour kMenuSelected = 255, kMenuPlain = 0;
constexpr Colour kRankSelected = 255, kRankPlain = 0;
constexpr Colour kPageSelected = 16711680, kPagePlain = 0;
}  // namespace

void Game::mainMenuKey(int Keycode) {
    auto& items = form.main_menu;
    const int last = int(items.size()) - 1;
    if (Keycode == vk::Up && menuIndex > 0) {
        items[menuIndex].ForeColor = kMenuPlain;
        // Entry 1 is skipped in both directions: Up from 2 lands on 0 and Down from 0 lands on 2.
        do --menuIndex;
        while (menuIndex == 1);  // "Extra Start" is never selectable
        items[menuIndex].ForeColor = kMenuSelected;
        effect(Effect::MenuMove);
    } else if (Keycode == vk::Down && menuIndex < last) {
        items[menuIndex].ForeColor = kMenuPlain;
        do ++menuIndex;
        while (menuIndex == 1);
        items[menuIndex].ForeColor = kMenuSelected;
        effect(Effect::MenuMove);
    } else if (Keycode == vk::Z) {
        effect(Effect::Confirm);
        PictureBox* next = nullptr;
        switch (menuIndex) {
            // menuIndex stays 0 and item 0 stays selected, the index the difficulty list starts
            // from and the state the main menu is found in after returning.
            case 0: showactivity(form.rankbox); return;
            case 2: next = &form.Manualbox; break;
            case 3: next = &form.optionbox; break;
            case 4: next = &form.recordbox; break;
            case 5:
                media.send("stop cover");
                platform.End(0);
        }
        if (!next) return;
        // Leaving for another screen puts the main menu back on its first entry, so returning with
        // X or Esc, which set menuIndex to 0, finds the highlight where the index is.
        items[menuIndex].ForeColor = kMenuPlain;
        items[0].ForeColor = kMenuSelected;
        menuIndex = 0;
        showactivity(*next);
    }
}

// Clears the border at whatever index the last screen left in menuIndex before returning it to 0,
// so it must run while menuIndex still indexes rank_shapes.
void Game::resetRankSelection() {
    form.rank_shapes[menuIndex].BorderColor = kRankPlain;
    menuIndex = 0;
    form.rank_shapes[0].BorderColor = kRankSelected;
}

void Game::rankSelectKey(int Keycode) {
    auto& frames = form.rank_shapes;
    const int last = int(frames.size()) - 1;
    if (Keycode == vk::Up && menuIndex > 0) {
        frames[menuIndex].BorderColor = kRankPlain;
        --menuIndex;
        frames[menuIndex].BorderColor = kRankSelected;
        effect(Effect::MenuMove);
    } else if (Keycode == vk::Down && menuIndex < last) {
        frames[menuIndex].BorderColor = kRankPlain;
        ++menuIndex;
        frames[menuIndex].BorderColor = kRankSelected;
        effect(Effect::MenuMove);
    } else if (Keycode == vk::Z) {
        effect(Effect::Confirm);
        // menuIndex is left as it is, so character select's X can clear that frame through
        // resetRankSelection.
        difficulty = menuIndex;
        enterCharacterSelect();
    } else if (Keycode == vk::X) {
        resetRankSelection();
        showactivity(form.Mainbox);
    }
}

void Game::characterSelectKey(int Keycode) {
    if (Keycode == vk::Left) {
        changeCharacter(-1);
        effect(Effect::MenuMove);
    } else if (Keycode == vk::Right) {
        changeCharacter(1);
        effect(Effect::MenuMove);
    } else if (Keycode == vk::Z) {
        effect(Effect::Confirm);
        // characterIndex records the heroine played; quickRetry reads it after the game over has
        // reset characterSelection.
        characterIndex = characterSelection;
        showactivity(form.Panelbox);
        gamestart();
    } else if (Keycode == vk::X) {
        resetRankSelection();
        showactivity(form.rankbox);
    }
}

void Game::quickRetry() {
    // The game over put character select back on the first heroine; the
    // heroine of the game just played is still in characterIndex.
    characterSelection = characterIndex == 2 ? 2 : 1;
    currentCharacter = characterSelection == 2 ? &peloraCharacter : &taviCharacter;
    showactivity(form.Panelbox);
    gamestart();
}

void Game::manualKey(int Keycode) {
    auto& pages = form.manual_menu;
    const int last = int(pages.size()) - 1;
    int next = menuIndex;
    if (Keycode == vk::Up && menuIndex > 0) next = menuIndex - 1;
    if (Keycode == vk::Down && menuIndex < last) next = menuIndex + 1;
    // X also returns the manual to its first page; the second test lets that repaint and reset the
    // body even when page 0 is already shown.
    if (Keycode == vk::X) next = 0;
    if (next != menuIndex) effect(Effect::MenuMove);
    if (next != menuIndex || Keycode == vk::X) {
        pages[menuIndex].ForeColor = kPagePlain;
        menuIndex = next;
        pages[menuIndex].ForeColor = kPageSelected;
        form.manual_body.Caption = manualPages[menuIndex];
    }
    if (Keycode == vk::X) showactivity(form.Mainbox);
}

void Game::recordKey(int Keycode) {
    // The online board gets every key first; when it answers true the key is spent, and X on an
    // online page still reaches the branch below after the board has gone back to its first page.
    if (onlineBoard && onlineBoard->keyDown(Keycode)) return;
    if (Keycode == vk::Up || Keycode == vk::Down) {
        records.move(Keycode == vk::Up ? -1 : 1);
        effect(Effect::MenuMove);
        form.scorelabel.Caption = records.caption();
    } else if (Keycode == vk::Z) {
        // Watched only when replays/ holds this game's replay; otherwise nothing.
        if (const ListedRecord* r = records.highlighted(); r && hooks) hooks->watchRecord(*this, r->ledgerLine);
    } else if (Keycode == vk::X) {
        menuIndex = 0;
        showactivity(form.Mainbox);
        form.scorelabel.Caption.clear();
        records.clear();
    }
}

void Game::menuKeyDown(const std::string& screen, int Keycode, int shift) {
    // The options screen may consume a key before the Esc-to-X mapping, so it sees the real Esc.
    if (screen == "optionbox" && optionsScreen && optionsScreen->keyDown(Keycode, shift)) return;
    // Players reach for Esc to go back: below the main menu it does what X does.
    if (Keycode == vk::Escape && screen != "Mainbox") Keycode = vk::X;
    if (screen == "Mainbox") {
        mainMenuKey(Keycode);
    } else if (screen == "rankbox") {
        rankSelectKey(Keycode);
    } else if (screen == "characterbox") {
        characterSelectKey(Keycode);
    } else if (screen == "Manualbox") {
        manualKey(Keycode);
    } else if (screen == "optionbox") {
        if (Keycode == vk::X) {
            menuIndex = 0;
            showactivity(form.Mainbox);
        }
    } else if (screen == "recordbox") {
        recordKey(Keycode);
    }
}

// The game-over screen leaves on Esc's release, not its press; the press, turned into X above,
// reaches no branch there.
void Game::menuKeyUp(const std::string& screen, int Keycode, int /*shift*/) {
    if (screen == "optionbox" && optionsScreen) optionsScreen->keyUp(Keycode);
    if (screen == "gameoverbox" && Keycode == vk::Escape) showactivity(form.Mainbox);
}

}  // namespace vorla
