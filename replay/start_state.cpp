/*
 * Copies the state one game hands to the next between the game's objects and a CarriedState, and
 * back. captureCarried reads it between games; applyCarried writes it into the game that is
 * starting. The game's shot, star, grass and big-star arrays are indexed from 1 and the carried
 * arrays from 0, so carried element i - 1 is game member i; sheep are indexed from 0 on both
 * sides.
 */
#include "replay/start_state.h"

#include "gameplay/colours.h"
#include "gameplay/game.h"

namespace vorla {

// Any mode string other than "quick" or "slow" becomes NoMode. Positions are recorded only for
// visible objects, and hidden ones keep 0, so two captures of the same play compare equal however
// stale a hidden object's coordinates are.
CarriedState captureCarried(const Game& g) {
    CarriedState c;
    c.shotMode = g.shotMode == "quick" ? CarriedState::Quick : g.shotMode == "slow" ? CarriedState::Slow : CarriedState::NoMode;
    c.shotInterval = g.shotInterval;
    c.shotTicks = g.shotTicks;
    c.fireReady = g.fireReady;
    c.animTicks = g.animTicks;
    for (int i = 1; i <= kCarriedShots; ++i) {
        CarriedShot& s = c.shots[i - 1];
        // The shot step knows a shape's kind by its fill alone.
        s.homing = g.shotShapes[i] && g.shotShapes[i]->FillColor == colour::White;
        s.xspeed = g.shotMotions[i].xspeed;
        s.yspeed = g.shotMotions[i].yspeed;
        s.flying = g.shotShapes[i] && g.shotShapes[i]->Visible;
        if (s.flying) {
            s.left = g.shotShapes[i]->Left;
            s.top = g.shotShapes[i]->Top;
        }
    }
    // Shared by Pelora's stars and grass, which carry only visibility and position.
    auto flyer = [](const Image& shot) {
        CarriedFlyer f;
        f.flying = shot.Visible;
        if (f.flying) {
            f.left = shot.Left;
            f.top = shot.Top;
        }
        return f;
    };
    for (int i = 1; i <= kCarriedPeloraStars; ++i) c.peloraStars[i - 1] = flyer(g.form.star[i]);
    for (int i = 1; i <= kCarriedGrass; ++i) c.grass[i - 1] = flyer(g.form.grass[i]);
    for (int i = 0; i < kCarriedSheep; ++i) {
        const Image& sheep = g.form.sheeps[i];
        CarriedSheep& s = c.sheep[i];
        s.flying = sheep.Visible;
        if (s.flying) {
            s.left = sheep.Left;
            s.top = sheep.Top;
            // Speed is kept only for a visible sheep, so a hidden one compares as all zeros.
            s.speed = g.sheepSpeed[i];
        }
    }
    for (int i = 1; i <= kCarriedStars; ++i) {
        CarriedStar& s = c.stars[i - 1];
        const Image& star = g.form.bigstar[i];
        s.flying = star.Visible;
        if (s.flying) {
            s.left = star.Left;
            s.top = star.Top;
        }
        // Speeds are kept even for a hidden star, because they last the whole run; the start check
        // treats any nonzero speed as already drawn.
        s.speedX = g.bigstarSpeedX[i];
        s.speedY = g.bigstarSpeedY[i];
    }
    return c;
}

// Each shape's kind is rebuilt from the homing flag alone, which is all the capture kept of its
// look.
void applyCarried(Game& g, const CarriedState& c) {
    g.shotMode = c.shotMode == CarriedState::Quick ? "quick" : c.shotMode == CarriedState::Slow ? "slow" : "";
    g.shotInterval = long(c.shotInterval);
    g.shotTicks = long(c.shotTicks);
    g.fireReady = c.fireReady;
    g.animTicks = long(c.animTicks);
    for (int i = 1; i <= kCarriedShots; ++i) {
        const CarriedShot& s = c.shots[i - 1];
        Shape& shape = *g.shotShapes[i];
        // The game-over flow hid them all; each keeps only its kind and speeds.
        shape.Visible = false;
        // Homing becomes a white circle with border 0, otherwise a red rectangle with a red
        // border; captureCarried reads this fill back as the kind.
        shape.shape = s.homing ? Shape::Circle : Shape::Rectangle;
        shape.FillColor = s.homing ? colour::White : colour::Red;
        shape.BorderColor = s.homing ? 0 : colour::Red;
        g.shotMotions[i].xspeed = s.xspeed;
        g.shotMotions[i].yspeed = s.yspeed;
        if (s.flying) {
            shape.Visible = true;
            // Shapes are placed at 120 by 160.
            shape.Move(s.left, s.top, 120, 160);
        }
    }
    g.form.star[0].Visible = g.form.grass[0].Visible = false;  // templates, never fired
    for (int i = 1; i <= kCarriedPeloraStars; ++i) {
        const CarriedFlyer& f = c.peloraStars[i - 1];
        Image& star = g.form.star[i];
        star.Visible = f.flying;
        if (f.flying) {
            star.Move(f.left, f.top);  // at its own size
            star.Tag = -80;
        }
    }
    for (int i = 1; i <= kCarriedGrass; ++i) {
        const CarriedFlyer& f = c.grass[i - 1];
        Image& grass = g.form.grass[i];
        grass.Visible = f.flying;
        if (f.flying) {
            grass.Move(f.left, f.top, 120, 160);
            grass.Tag = -100;
        }
    }
    for (int i = 0; i < kCarriedSheep; ++i) {
        const CarriedSheep& s = c.sheep[i];
        Image& sheep = g.form.sheeps[i];
        sheep.Visible = s.flying;
        if (s.flying) {
            // Facing the way it walks, as it entered.
            const PictureRef& facing = g.sheepPictures[s.speed >= 0 ? 2 : 1];
            if (facing) sheep.setPicture(facing);
            sheep.Move(s.left, s.top);
            g.sheepSpeed[i] = s.speed;
            // The tag holds the speed cut to an int, for example 12.7 gives 12.
            sheep.Tag = int(s.speed);
        }
    }
    g.form.bomb.Visible = false;
    // Members 0 and 20 are never launched.
    g.form.bigstar[0].Visible = false;
    g.form.bigstar[20].Visible = false;
    // Speeds are zeroed as well, so nothing from an earlier game moves these members.
    g.bigstarSpeedX[0] = g.bigstarSpeedY[0] = g.bigstarSpeedX[20] = g.bigstarSpeedY[20] = 0;
    for (int i = 1; i <= kCarriedStars; ++i) {
        const CarriedStar& s = c.stars[i - 1];
        Image& star = g.form.bigstar[i];
        star.Visible = s.flying;
        if (s.flying) {
            star.Move(s.left, s.top, 720, 720);
            // Its colour is only drawn, never played; one that never had a
            // picture (a star this program did not launch) gets the first.
            if (!star.picture() && g.bigstarPictures[1]) {
                star.setPicture(g.bigstarPictures[1]);
                star.Move(s.left, s.top, 720, 720);
            }
        }
        // Written whether or not the star flies, matching what captureCarried reads.
        g.bigstarSpeedX[i] = s.speedX;
        g.bigstarSpeedY[i] = s.speedY;
    }
}

}  // namespace vorla
