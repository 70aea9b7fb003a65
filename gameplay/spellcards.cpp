// Spell cards: Tavi's circle that spreads from her, and Pelora's nineteen big
// stars, each of which keeps its own direction for the whole run.
#include <cmath>

#include "gameplay/game.h"

namespace vorla {

void Game::spellStart() {
    bombRequested = false;
    effect(Effect::SpellCard);
    if (isTavi()) {
        form.bomb.Visible = true;
        bombTicks = 50;
        const Shape& p = form.player;
        form.bomb.Move(p.Left + p.Width / 2, p.Top + p.Height / 2, 255, 255);
    } else if (isPelora()) {
        bombTicks = 191;
    }
}

void Game::spellStep() {
    if (isTavi()) {
        bombTicks -= 1;
        const int k = 51 - bombTicks;
        const Shape& p = form.player;
        const double cx = p.Left + p.Width / 2, cy = p.Top + p.Height / 2;
        Shape& b = form.bomb;
        // It grows 240 a tick and follows her as she moves.
        b.Move(cx - 120 * k, cy - 120 * k, b.Width + 240, b.Height + 240);
        if (bombTicks == 0) b.Visible = false;
        // The last tick still hurts and clears: the square is tested, not the ring.
        if (collisionjudge(form.ploon, b) && !enemyStunned) enemyHP -= 1;
        for (int i = 1; i <= bulletCount; ++i)
            if (collisionjudge(*bulletShapes[i], b)) bulletShapes[i]->Visible = false;
    } else if (isPelora()) {
        bombTicks -= 1;
        if (bombTicks % 10 == 0 && bombTicks > 9) peloraspell(bombTicks / 10);
    }
}

void Game::peloraspell(int starIndex) {
    if (starIndex < 1 || starIndex > 20) return;
    const Shape& p = form.player;
    Image& star = form.bigstar[starIndex];
    star.Move(p.Left + p.Width / 2, p.Top - 750, 720, 720);
    const int k = int(platform.Rnd() * 3);
    star.setPicture(bigstarPictures[k + 1]);
    // Drawn once per star for the whole run: a star that has flown keeps its line.
    double& sx = bigstarSpeedX[starIndex];
    double& sy = bigstarSpeedY[starIndex];
    while (sx * sx + sy * sy < 1500) {
        // Int is the floor: -170..-40 up, -100..100 across.
        sy = std::floor(platform.Rnd() * -130.0) - 40;
        sx = std::floor(platform.Rnd() * -200.0) + 100;
    }
    star.Visible = true;
}

void Game::bigStarStep() {
    for (int i = 1; i <= 20; ++i) {
        Image& star = form.bigstar[i];
        if (!star.Visible) continue;
        star.Move(star.Left + bigstarSpeedX[i], star.Top + bigstarSpeedY[i], 720, 720);
        if (star.Top < 0 || star.Top > form.gamebox.Height || star.Left < 0 ||
            star.Left > form.gamebox.Width)
            star.Visible = false;
        if (collisionjudge(star, form.ploon) && !enemyStunned) {
            star.Visible = false;
            enemyHP -= 20;
        }
        // Even a star that has just gone clears what lies under its last square.
        for (int j = 1; j <= bulletCount; ++j)
            if (collisionjudge(*bulletShapes[j], star)) bulletShapes[j]->Visible = false;
    }
}

}  // namespace vorla
