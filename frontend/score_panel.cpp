// The running score; see score_panel.h.
#include "frontend/score_panel.h"

#include <algorithm>
#include <string>

#include "gameplay/game.h"
#include "surface/layout.h"

namespace vorla {

ScorePanel::ScorePanel(Game& game) : game_(game) {
    // Below the title's last letter, where the side panel is empty; in the
    // panel's own words, which are English in either language.
    caption_.Move(120, 6480, 855, 375);
    caption_.Caption = "Score:";
    caption_.font = layout::parseFont("SimSun 10.5 b");
    caption_.ForeColor = 0;
    value_.Move(840, 6420, 1695, 375);
    value_.font = layout::parseFont("SimSun 12 b");
    value_.ForeColor = 255;
    for (Label* l : {&caption_, &value_}) {
        l->Visible = false;
        game_.form.Panelbox.add(l, true);
    }
}

ScorePanel::~ScorePanel() {
    auto& kids = game_.form.Panelbox.children;
    kids.erase(std::remove_if(kids.begin(), kids.end(), [this](Control* c) { return c == &caption_ || c == &value_; }),
               kids.end());
}

void ScorePanel::setShown(bool on) {
    shown_ = on;
    caption_.Visible = value_.Visible = on;
    update();
}

void ScorePanel::update() {
    if (!shown_) return;
    if (game_.activeScreen == "Panelbox") {
        value_.Caption = std::to_string(game_.finalScore());
        playing_ = true;
    } else if (playing_) {
        // The tick that ended the game runs on after the result was taken;
        // the panel ends on the result the game-over screen shows.
        value_.Caption = game_.form.showscore.Caption;
        playing_ = false;
    }
}

}  // namespace vorla
