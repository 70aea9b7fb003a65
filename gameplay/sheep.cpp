// Sheep and the side panel: sheep entering, walking and being collected, the
// life and bomb icons and the sheep counter.
#include <string>

#include "gameplay/game.h"

namespace vorla {

void Game::sheepEntry() {
    int i = 0;
    while (i < 32 && form.sheeps[i].Visible) ++i;
    if (i == 32) return;  // the field holds 32 at most
    Image& s = form.sheeps[i];
    s.Visible = true;
    sheepSide = platform.Rnd();
    const Shape& box = form.gamebox;
    if (sheepSide <= 0.5f) {
        // From beyond the window's left edge, walking right.
        const double top = platform.Rnd() * 0.95 * box.Height + 120;
        s.Move(-s.Width, top);
        sheepSpeed[i] = platform.Rnd() * 20.0;
        s.setPicture(sheepPictures[2]);
    } else {
        const double top = platform.Rnd() * 0.95 * box.Height + 120;
        s.Move(box.Left + box.Width, top);
        sheepSpeed[i] = -(platform.Rnd() * 20.0);
        s.setPicture(sheepPictures[1]);
    }
    s.Tag = int(sheepSpeed[i]);
}

void Game::sheepLoop() {
    const Shape& box = form.gamebox;
    for (int i = 0; i < 32; ++i) {
        Image& s = form.sheeps[i];
        if (!s.Visible) continue;
        s.Move(sheepSpeed[i] + s.Left, s.Top);
        if (s.Left < -s.Width || s.Left > box.Left + box.Width) s.Visible = false;
        if (collisionjudge(s, form.playercover)) {
            // Counts toward the gauge; the award itself waits for the next graze.
            s.Visible = false;
            sheepCount += 1;
            bombGauge += 1;
            effect(Effect::SheepCaught);
        }
    }
}

void Game::sideIcons() {
    for (int k = 0; k <= 4; ++k) {
        form.i_life[k].Visible = k < lives;
        form.i_bomb[k].Visible = k < bombs;
    }
}

void Game::sheepCounter() { form.showsheep.Caption = std::to_string(sheepCount); }

}  // namespace vorla
