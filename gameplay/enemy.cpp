// The enemy: its wandering and bounce, the release clock and where a bullet
// leaves from, the burst that freezes and scatters the field, hit points,
// defeat and the stun that follows.
#include <cmath>

#include "gameplay/colours.h"
#include "gameplay/game.h"

namespace vorla {

void Game::enemyrndmove() {
    enemyMoveTicks = float(int(platform.Rnd() * 80) + 40);
    enemySpeedY = float(int(platform.Rnd() * 40) - 20);
    enemySpeedX = float(int(platform.Rnd() * 40) - 20);
    if (platform.Rnd() < 0.35f) {
        enemySpeedY = 0;
        enemySpeedX = 0;
    }
}

void Game::enemyStep() {
    Image& e = form.ploon;
    const Shape& box = form.gamebox;
    enemyMoveTicks -= 1;
    e.Move(e.Left + enemySpeedX, e.Top + enemySpeedY);
    // Soft bounds: the step that crosses one turns the enemy back by a fresh
    // random speed; the other axis and the move's length stay.
    if (box.Top + 300 > e.Top) enemySpeedY = float(int(platform.Rnd() * 20 + 20));
    if ((box.Top + box.Height) / 3 < e.Top) enemySpeedY = -float(int(platform.Rnd() * 20 + 20));
    if (e.Left < box.Left) enemySpeedX = float(int(platform.Rnd() * 20 + 20));
    if (e.Left + e.Width > box.Left + box.Width)
        enemySpeedX = -float(int(platform.Rnd() * 20 + 20));
}

void Game::releaseClock() {
    fireTicks += 1;
    burstTicks += 1;
    if (fireTicks >= fireInterval) {
        fireTicks = 0;
        fireReady = true;  // one allowance; they do not pile up
    }
}

void Game::parkBullet(int i) {
    Shape& s = *bulletShapes[i];
    danmaku& m = bulletMotions[i];
    const Image& e = form.ploon;
    if (fireReady) {
        s.Visible = true;
        fireReady = false;
    }
    // Every waiting bullet is re-aimed each tick, so the released one leaves
    // from a point drawn in its own tick.
    double left = e.Left + e.Width / 2 + 25 - 400 + platform.Rnd() * 800.0;
    double top = e.Top + e.Height / 2 + 25 - 400 + platform.Rnd() * 800.0;
    s.Move(left, top, 220, 220);
    // No bullet crawls: redraw until one axis reaches 25.
    do {
        m.xspeed = platform.Rnd() * 80.0 - 45;
        m.yspeed = platform.Rnd() * 70.0 - 12;
    } while (std::fabs(m.xspeed) < 25 && std::fabs(m.yspeed) < 25);
}

void Game::burstStart() {
    bursting = true;
    const Image& e = form.ploon;
    form.ploonbomb.Move(e.Left + e.Width / 2, e.Top + e.Height / 2, 255, 255);
    form.ploonbomb.Visible = true;  // shown for the length of the burst
    for (int i = 1; i <= bulletCount; ++i) {
        Shape& s = *bulletShapes[i];
        if (!s.Visible) continue;
        s.FillColor = colour::White;
        s.BorderColor = colour::Red;
        bulletMotions[i].xspeed = 0;
        bulletMotions[i].yspeed = 0;
    }
}

void Game::burstEnd() {
    form.ploonbomb.Visible = false;
    for (int i = 1; i <= bulletCount; ++i) {
        Shape& s = *bulletShapes[i];
        if (s.Visible) {
            bulletMotions[i].xspeed = platform.Rnd() * 90.0 - 45;
            bulletMotions[i].yspeed = platform.Rnd() * 90.0 - 55;
        } else {
            s.FillColor = randomBulletColour();
        }
    }
    bursting = false;
}

void Game::hpBar() {
    const Shape& total = form.totalhpbox;
    form.nowhpbox.Move(total.Left, total.Top, total.Width * enemyHP / enemyMaxHP, total.Height);
}

void Game::enemyDefeated() {
    if (lives < 4) {
        lives += 1;
        effect(Effect::ExtraLife);
    }
    enemyHP = 0;
    enemiesDefeated += 1;
    enemyStunned = true;
    form.ploon.setPicture(enemyPictures[2]);
    sheepChance += 0.004;
    enemyMaxHP += 20 + 2 * difficulty;
    hideBullets();
}

void Game::stunRecovery() {
    enemyHP += 1;
    if (enemyHP > enemyMaxHP) {
        enemyHP = enemyMaxHP;
        enemyStunned = false;
        form.ploon.setPicture(enemyPictures[1]);
        sheepChance -= 0.004;
        // Sheep still out when the enemy wakes are lost.
        for (Image& s : form.sheeps) s.Visible = false;
    }
}

}  // namespace vorla
