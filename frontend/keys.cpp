// Key dispatch: every key event goes to the branch of the screen that is
// showing; the play screen's keys live in playkeys.cpp, the menus' in menus.cpp.
#include <string>

#include "gameplay/game.h"

namespace vorla {

namespace {
bool isMenuScreen(const std::string& s) {
    return s == "Mainbox" || s == "rankbox" || s == "characterbox" || s == "Manualbox" ||
           s == "optionbox" || s == "recordbox" || s == "gameoverbox";
}
}  // namespace

void Game::Form_KeyDown(int KeyCode, int Shift) { downhandle(KeyCode, Shift); }

void Game::Form_KeyUp(int KeyCode, int Shift) { uphandle(KeyCode, Shift); }

void Game::downhandle(int Keycode, int shift) {
    const bool freshZ = zPress.note(Keycode, true);
    // While a game is being ended the flow may wait on the network and let
    // events through; a key then could leave the game-over screen and start a
    // new game that the rest of the flow would tear down. Keys wait it out.
    if (endingGame) return;
    // A copy: a branch that changes screens must not let a second branch run
    // for the same key. Before the splash ends nothing is showing and keys do nothing.
    const std::string screen = activeScreen;
    if (screen == "Panelbox")
        playKeyDown(Keycode, shift);
    else if (screen == "gameoverbox" && Keycode == vk::Z) {
        if (freshZ) quickRetry();
    } else if (isMenuScreen(screen)) {
        menuKeyDown(screen, Keycode, shift);
    }
}

void Game::uphandle(int Keycode, int shift) {
    zPress.note(Keycode, false);  // a release during the game-over wait counts too
    if (endingGame) {
        // The game-over screen already tells the player to press Esc while
        // the result is still being sent: remember the release, and endGame
        // acts on it as soon as the wait is over.
        if (Keycode == vk::Escape && activeScreen == "gameoverbox") escapeWhileEnding = true;
        return;
    }
    const std::string screen = activeScreen;
    if (screen == "Panelbox")
        playKeyUp(Keycode, shift);
    else if (isMenuScreen(screen))
        menuKeyUp(screen, Keycode, shift);
}

}  // namespace vorla
