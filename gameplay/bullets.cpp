// The bullet walk: every bullet in play, in index order, is released or parked,
// moved, dropped when it leaves the field and tested against the heroine.
#include "gameplay/game.h"

namespace vorla {

bool Game::outsideField(const Control& c) const {
    // The field runs from (0, 0) to the play box's size; its own Left and Top
    // take no part. Exactly on the edge is still inside.
    return c.Left > form.gamebox.Width || c.Left < 0 || c.Top > form.gamebox.Height ||
           c.Top < 0;
}

void Game::hideBullets() {
    for (int i = 1; i <= bulletCount; ++i) bulletShapes[i]->Visible = false;
}

void Game::bulletWalk() {
    for (int i = 1; i <= bulletCount; ++i) {
        Shape& s = *bulletShapes[i];
        danmaku& m = bulletMotions[i];
        if (!s.Visible && !enemyStunned && !bursting) parkBullet(i);       // a
        s.Move(s.Left + m.xspeed, s.Top + m.yspeed, 220, 220);             // b
        if (outsideField(s)) {                                             // c
            // Hidden ones take this too: a bullet drifting while release is
            // stopped comes back fresh once it has left.
            s.Visible = false;
            s.Tag = 1;
            s.FillColor = randomBulletColour();
        }
        if (s.Visible && collisionjudge(s, form.playercover)) {           // d, e
            grazeTest(s);
            hitTest(s);
        }
    }
}

}  // namespace vorla
