// What changed on screen between two frames. The menus sway a few entries
// twenty times a second and play moves a few dozen small shapes; redrawing
// only the part of the picture they cover, rather than every pixel of the
// background and panels, is most of the drawing cost saved where there is
// no GPU.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "surface/form1.h"

namespace vorla {

// One control as drawn: where its pixels can land (its rectangle, or its
// picture's at natural size, within its containers) and a fingerprint of its
// own look.
struct DrawnControl {
    const Control* control;
    SDL_Rect area;
    std::uint64_t look;
};

// The visible controls of the model, in drawing order, at logical size.
std::vector<DrawnControl> drawnControls(const Form1& form);

// The smallest rectangle covering every pixel that differs between a frame
// drawn from `before` and one drawn from `after`: the old and new areas of
// each control that moved, changed, appeared or went. Controls that changed
// their order draw differently where they overlap: then the whole picture.
// Empty (w = 0) when nothing changed.
SDL_Rect damagedArea(const std::vector<DrawnControl>& before, const std::vector<DrawnControl>& after);

}  // namespace vorla
