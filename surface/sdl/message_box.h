// Messages drawn in the game's own window: the text in the game's Chinese
// face, wrapped to fit a box over the current picture, with an OK button.
// Enter, Esc, a click on OK or closing the window answers it. A platform
// message box may not be available at all on a player's desktop (no dialog
// helper, no X core fonts); the game's window and fonts always are.
#pragma once

#include <SDL.h>

#include <string>

#include "surface/form1.h"
#include "surface/sdl/renderer.h"

namespace vorla {

// Where the parts of a message go, in logical pixels.
struct MessageLayout {
    SDL_Rect box, text, ok;
};

// The layout for a text of w × h pixels, centred in the logical picture.
MessageLayout layoutMessage(int textW, int textH);

// The width the text is wrapped to and the face it is drawn in.
constexpr int kMessageTextWidth = 520;
Font messageFont();

// Draws the box over whatever is in the current target (logical size).
void drawMessage(SDL_Renderer* sdl, TextCache& texts, const std::string& text);

enum class MessageAnswer {
    Ok,      // Enter, Esc or OK
    Closed,  // the window was closed, or the program asked to end (SIGTERM)
};

// Shows the window if it is hidden and the message over the form's picture
// (only its background when `design` is false), and waits for the answer.
// Nothing else of the game runs meanwhile.
// The OK button's caption from now on.
void setMessageBoxButton(const std::string& caption);

MessageAnswer showMessage(SDL_Window* window, SDL_Renderer* sdl, Renderer& renderer, const Form1& form, bool design,
                          const std::string& text);

}  // namespace vorla
