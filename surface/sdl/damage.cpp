// Changed areas between frames; see damage.h. The walk follows the order and
// clipping of Renderer::draw: a control it draws somewhere else belongs here
// too, or a change there would stay on screen.
#include "surface/sdl/damage.h"

#include <unordered_map>

#include "surface/sdl/frame_signature.h"
#include "surface/sdl/renderer.h"

namespace vorla {

namespace {

SDL_Rect clipped(const SDL_Rect& r, const SDL_Rect& clip) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&r, &clip, &out)) out = {0, 0, 0, 0};
    return out;
}

// An empty rect adds nothing. The first non-empty one replaces the empty starting total instead of
// being united with it.
void unite(SDL_Rect& total, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (total.w <= 0 || total.h <= 0) {
        total = r;
        return;
    }
    SDL_UnionRect(&total, &r, &total);
}

void walk(const Container& c, int ox, int oy, const SDL_Rect& clip, std::vector<DrawnControl>& out);

// Positions are pixels from the window's top-left, with ox and oy being the container's own
// origin.
void add(const Control& c, int ox, int oy, const SDL_Rect& clip, std::vector<DrawnControl>& out) {
    SDL_Rect r{ox + toPixels(c.Left), oy + toPixels(c.Top), toPixels(c.Width), toPixels(c.Height)};
    SDL_Rect area = r;
    if (c.kind == ControlKind::Image) {
        const auto& img = static_cast<const Image&>(c);
        // An unstretched image draws its picture at natural size, which can reach beyond or fall
        // short of its rectangle. Its area is therefore the picture's.
        if (!img.Stretch && img.picture()) area = {r.x, r.y, img.picture()->width, img.picture()->height};
    }
    // The control is listed before its children, and it is listed even when its area is clipped to
    // nothing.
    out.push_back({&c, clipped(area, clip), controlSignature(c)});
    const SDL_Rect inner = clipped(r, clip);
    // A container clipped away entirely hides all its children, so they are not listed.
    if (inner.w <= 0 || inner.h <= 0) return;
    if (c.kind == ControlKind::PictureBox) walk(static_cast<const PictureBox&>(c), r.x, r.y, inner, out);
    if (c.kind == ControlKind::Frame) walk(static_cast<const Frame&>(c), r.x, r.y, inner, out);
}

void walk(const Container& c, int ox, int oy, const SDL_Rect& clip, std::vector<DrawnControl>& out) {
    // Two passes: other controls first, then picture boxes. Each pass takes children from last to
    // first.
    for (bool panels : {false, true})
        for (auto it = c.children.rbegin(); it != c.children.rend(); ++it) {
            const Control& child = **it;
            if (!child.Visible || (child.kind == ControlKind::PictureBox) != panels) continue;
            add(child, ox, oy, clip, out);
        }
}

}  // namespace

std::vector<DrawnControl> drawnControls(const Form1& form) {
    std::vector<DrawnControl> out;
    walk(form, 0, 0, {0, 0, kLogicalWidth, kLogicalHeight}, out);
    return out;
}

SDL_Rect damagedArea(const std::vector<DrawnControl>& before, const std::vector<DrawnControl>& after) {
    const SDL_Rect whole{0, 0, kLogicalWidth, kLogicalHeight};
    std::unordered_map<const Control*, size_t> old;
    old.reserve(before.size());
    for (size_t i = 0; i < before.size(); ++i) old.emplace(before[i].control, i);
    SDL_Rect total{0, 0, 0, 0};
    std::vector<bool> kept(before.size(), false);
    size_t lastOld = 0;
    bool first = true;
    for (const DrawnControl& now : after) {
        auto it = old.find(now.control);
        // A control not drawn before adds only its new area.
        if (it == old.end()) {
            unite(total, now.area);
            continue;
        }
        // Controls still drawn must keep their order, or overlaps change.
        if (!first && it->second < lastOld) return whole;
        first = false;
        lastOld = it->second;
        kept[it->second] = true;
        const DrawnControl& was = before[it->second];
        if (was.look != now.look || !SDL_RectEquals(&was.area, &now.area)) {
            unite(total, was.area);
            unite(total, now.area);
        }
    }
    // Controls no longer drawn add their old areas, which must be cleared.
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) unite(total, before[i].area);
    return total;
}

}  // namespace vorla
