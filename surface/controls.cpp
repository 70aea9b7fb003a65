// Control behaviour that is more than a field write: z-order and picture sizing.
#include "surface/controls.h"

#include <algorithm>

namespace vorla {

// Top bit clear means a plain colour: the mask keeps only the 0x00BBGGRR bits, so 0x12FF8000
// becomes 0xFF8000. With the top bit set the value is looked up as a system colour, and any system
// colour not listed resolves to black.
Colour resolveColour(Colour c) {
    if (!(c & 0x80000000u)) return c & 0xFFFFFFu;
    // A classic light desktop scheme; the window always looks the same.
    switch (c) {
        case syscolor::WindowBackground: return 0xFFFFFF;
        case syscolor::WindowText: return 0x000000;
        case syscolor::ActiveBorder: return 0xB4B4B4;
        case syscolor::Highlight: return 0xD77800;  // a strong blue
        case syscolor::ButtonFace: return 0xF0F0F0;
        case syscolor::GrayText: return 0x6D6D6D;
        case syscolor::ButtonText: return 0x000000;
        default: return 0x000000;
    }
}

// Without a container nothing changes. Position 0 raises; every other value, not just 1, lowers.
void Control::ZOrder(int position) {
    if (!parent) return;
    if (position == 0)
        parent->raise(this);
    else
        parent->lower(this);
}

// A null picture, or a stretched image, keeps the current rectangle. Otherwise a 32×20 picture
// sets Width 480 and Height 300 twips.
void Image::setPicture(PictureRef p) {
    picture_ = std::move(p);
    if (!Stretch && picture_) {
        Width = picture_->width * kTwipsPerPixel;
        Height = picture_->height * kTwipsPerPixel;
    }
}

// Duplicates are not checked, so adding a control twice lists it twice.
void Container::add(Control* c, bool front) {
    c->parent = this;
    if (front)
        children.insert(children.begin(), c);
    else
        children.push_back(c);
}

void Container::raise(Control* c) {
    auto it = std::find(children.begin(), children.end(), c);
    if (it == children.end() || it == children.begin()) return;
    // Moves c to index 0 and keeps the others' order: [a,b,c] with c raised becomes [c,a,b]. An
    // absent control, or one already in front, is left alone.
    std::rotate(children.begin(), it, it + 1);
}

void Container::lower(Control* c) {
    auto it = std::find(children.begin(), children.end(), c);
    if (it == children.end()) return;
    // Moves c to the back and keeps the others' order: [a,b,c] with a lowered becomes [b,c,a].
    std::rotate(it, it + 1, children.end());
}

}  // namespace vorla
