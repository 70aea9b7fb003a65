// The heroine: sprite frames, her shots in flight, her movement with the edge
// stops, and the volley.
#include <cmath>
#include <string>

#include "gameplay/colours.h"
#include "gameplay/game.h"

namespace vorla {

namespace {
// A Tavi shot back to a plain red one, ready for the next volley.
void makeStraight(Shape& s) {
    s.shape = Shape::Rectangle;
    s.FillColor = colour::Red;
    s.BorderColor = colour::Red;
}
}  // namespace

void Game::spriteFrame() {
    auto& frames = characterIndex == 1 ? taviFrames : peloraFrames;
    const long t = animTicks;
    int frame = 0;
    // Later tests win: the cycle repeats every 180 ticks.
    if (t % 15 == 0) frame = 1;
    if (t % 30 == 0) frame = 2;
    if (t % 45 == 0) frame = 3;
    if (t % 60 == 0) frame = 2;
    if (frame) form.playercover.setPicture(frames[frame]);
}

void Game::shotStep() {
    Image& e = form.ploon;
    if (characterIndex == 1) {
        for (int i = 1; i <= 64; ++i) {
            Shape& s = *shotShapes[i];
            danmaku& m = shotMotions[i];
            if (!s.Visible) continue;
            if (s.FillColor == colour::Red) {
                s.Move(s.Left + m.xspeed, s.Top + m.yspeed, 120, 160);
            } else if (s.FillColor == colour::White) {
                // Distance to the enemy's corner, direction to its centre.
                const double dx = s.Left - e.Left, dy = s.Top - e.Top;
                shotDistance = std::floor(std::sqrt(dx * dx + dy * dy));
                // Right on the corner there is no direction: keep the last one.
                if (shotDistance > 0) {
                    m.xspeed = 100 * (e.Left + e.Width / 2 - s.Left) / shotDistance;
                    m.yspeed = 100 * (e.Top + e.Height / 2 - s.Top) / shotDistance;
                }
                s.Move(s.Left + m.xspeed, s.Top + m.yspeed, 120, 160);
            }
            if (outsideField(s)) {
                s.Visible = false;
                makeStraight(s);
                m.xspeed = 0;
            }
            if (collisionjudge(s, e)) {
                // A white shot feeds even a stunned enemy; only a healthy one is hurt.
                if (s.FillColor == colour::White) {
                    s.Visible = false;
                    enemyHP += 1;
                }
                if (!enemyStunned) {
                    s.Visible = false;
                    makeStraight(s);
                    m.xspeed = 0;
                    enemyHP -= 2;
                    effect(Effect::Hit);
                }
            }
        }
    } else if (characterIndex == 2) {
        auto fly = [&](Image& shot, int damage) {
            if (!shot.Visible) return;
            shot.Move(shot.Left, shot.Top + shot.Tag, shot.Width, shot.Height);
            if (outsideField(shot)) shot.Visible = false;
            if (collisionjudge(shot, e) && !enemyStunned) {
                shot.Visible = false;
                enemyHP -= damage;
                effect(Effect::Hit);
            }
        };
        for (size_t i = 1; i < form.star.size(); ++i) fly(form.star[i], 7);
        for (size_t i = 1; i < form.grass.size(); ++i) fly(form.grass[i], 2);
    }
}

void Game::movementStep() {
    const int edgeShift = shotMode == "quick" ? 0 : 1;
    const Image& c = form.playercover;
    const Shape& box = form.gamebox;
    // Stop before the move: she may cross an edge by one step and stays there.
    if (c.Top + c.Height >= box.Height) Form_KeyUp(vk::Down, edgeShift);
    if (c.Top <= 0) Form_KeyUp(vk::Up, edgeShift);
    if (c.Left + c.Width >= box.Width) Form_KeyUp(vk::Right, edgeShift);
    if (c.Left <= 0) Form_KeyUp(vk::Left, edgeShift);
    const double dx = speedFactor * (moveRight - moveLeft);
    const double dy = speedFactor * (moveDown - moveUp);
    Shape& p = form.player;
    p.Move(p.Left + dx, p.Top + dy, p.Width, p.Height);
    Image& cover = form.playercover;
    cover.Move(cover.Left + dx, cover.Top + dy, cover.Width, cover.Height);
}

namespace {
template <size_t N, class T>
T* lowestHidden(std::array<T*, N>& pool, size_t from = 1) {
    for (size_t i = from; i < N; ++i)
        if (pool[i] && !pool[i]->Visible) return pool[i];
    return nullptr;
}
template <size_t N>
int lowestHiddenIndex(std::array<Image, N>& arr, size_t from = 1) {
    for (size_t i = from; i < N; ++i)
        if (!arr[i].Visible) return int(i);
    return 0;
}
}  // namespace

void Game::playershoot(const std::string& mode) {
    const Image& c = form.playercover;
    const double cx = c.Left + c.Width / 2;
    const double top = c.Top;
    if (characterIndex == 1) {
        if (mode == "quick") {
            Shape* s = lowestHidden(shotShapes);
            if (!s) return;
            s->shape = Shape::Circle;
            s->BorderColor = 0;
            s->FillColor = colour::White;
            s->Visible = true;
            s->Move(cx, top + 50, 120, 160);
            effect(Effect::Shot);
        } else if (mode == "slow") {
            for (double offset : {-150.0, 150.0}) {
                int i = 1;
                while (i <= 64 && shotShapes[i]->Visible) ++i;
                if (i > 64) return;
                Shape& s = *shotShapes[i];
                makeStraight(s);
                s.Visible = true;
                s.Move(cx + offset, top + 50, 120, 160);
                // Only the climb is set: a shape last flown as a homing shot
                // that vanished on the stunned enemy keeps its sideways drift.
                shotMotions[i].yspeed = -180;
                if (offset < 0) effect(Effect::Shot);
            }
        }
    } else if (characterIndex == 2) {
        if (mode == "slow") {
            const int i = lowestHiddenIndex(form.star);
            if (!i) return;
            Image& s = form.star[i];
            s.Visible = true;
            s.Move(c.Left - 130 + int(platform.Rnd() * 200), top - 250, s.Width, s.Height);
            s.Tag = -80;
            effect(Effect::Shot);
        } else if (mode == "quick") {
            const int i = lowestHiddenIndex(form.grass);
            if (!i) return;
            Image& g = form.grass[i];
            g.Visible = true;
            g.Move(cx, top - 150, 120, 160);
            g.Tag = -100;
            effect(Effect::Shot);
            const int j = lowestHiddenIndex(form.grass, size_t(i) + 1);
            if (!j) return;
            Image& h = form.grass[j];
            h.Visible = true;
            h.Move(cx, top + 150, 120, 160);
            h.Tag = -100;
        }
    }
}

}  // namespace vorla
