// Screens: one panel shown at a time, the splash that opens the game and the
// slow sideways sway of the main-menu entries.
#include "frontend/online_board.h"
#include "frontend/options_screen.h"
#include "gameplay/game.h"

namespace vorla {

void Game::showactivity(PictureBox& activity) {
    for (PictureBox* p : form.screens()) p->Visible = false;
    if (activity.name == "Panelbox")
        activity.Move(6240, 120, activity.Width, activity.Height);
    else
        activity.Move(0, 0, activity.Width, activity.Height);
    if (activity.name == "recordbox") {
        loadrecord();
        if (onlineBoard) onlineBoard->open();
    }
    if (activity.name == "optionbox" && optionsScreen) optionsScreen->open();
    activity.Visible = true;
    activeScreen = activity.name;
    // Whatever is shown, the menu animation restarts from the designed places.
    for (Label& entry : form.main_menu) entry.Left = 6960;
    menuSlideTicks = 0;
    menuPhaseTicks = 0;
    menuSlideDirection = "Left";
}

void Game::Timer4_Timer() {
    form.Splashbox.Move(0, 0);
    splashTicks += 1;
    form.loadingLabel.Caption += ".";
    if (splashTicks == 4) {
        showactivity(form.Mainbox);
        form.Timer4.Enabled = false;
    }
}

void Game::Timer3_Timer() {
    menuSlideTicks += 1;
    menuPhaseTicks += 1;
    if (activeScreen != "Mainbox") return;

    // Entries start one after another, five events apart, so they fan out
    // into a diagonal before the whole menu swings back and forth.
    if (menuSlideDirection == "Left") {
        for (int i = 0; i <= 5; ++i) {
            if (menuSlideTicks > 5 * i) {
                form.main_menu[i].Left -= 35;
                if (menuPhaseTicks > 40) {
                    menuSlideDirection = "Right";
                    menuPhaseTicks = 0;
                }
            }
        }
    }
    for (int i = 5; i >= 0; --i) {
        if (menuSlideDirection == "Right") {
            form.main_menu[i].Left += 35;
            if (menuPhaseTicks > 40) {
                form.main_menu[5].Left -= 35;
                menuSlideDirection = "Left";
                menuPhaseTicks = 0;
            }
        }
    }
}

}  // namespace vorla
