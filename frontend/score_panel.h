// The running score in the side panel during play, for players who like to
// watch it grow. Off unless chosen in Options, and then the designed panel
// only gains two labels in its empty lower corner. The number is the final
// score's own formula at the moment it is drawn, so the last one shown in a
// game is the score the game-over screen gives.
#pragma once

#include "surface/controls.h"

namespace vorla {

class Game;

class ScorePanel {
public:
    explicit ScorePanel(Game& game);
    ~ScorePanel();
    ScorePanel(const ScorePanel&) = delete;
    ScorePanel& operator=(const ScorePanel&) = delete;

    void setShown(bool on);
    bool shown() const { return shown_; }
    // After every tick of play: the number as it stands.
    void update();

    const Label& caption() const { return caption_; }
    const Label& value() const { return value_; }

private:
    Game& game_;
    bool shown_ = false;
    bool playing_ = false;
    Label caption_, value_;
};

}  // namespace vorla
