// The controls the game is made of: labels, images, shapes, panels, frames and
// timers. They are plain values that hold the whole visible state in twips; the
// game logic reads and writes them, and the renderer only ever reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorla {

// 24-bit colour with red in the low byte (0x00BBGGRR). Values with the top bit
// set name a system colour (see syscolor).
using Colour = std::uint32_t;

namespace syscolor {
constexpr Colour WindowBackground = 0x80000005;
constexpr Colour WindowText = 0x80000008;
constexpr Colour ActiveBorder = 0x8000000A;
constexpr Colour Highlight = 0x8000000D;
constexpr Colour ButtonFace = 0x8000000F;
constexpr Colour GrayText = 0x80000011;
constexpr Colour ButtonText = 0x80000012;
}  // namespace syscolor

// Turns any colour, system colours included, into a plain 0x00BBGGRR value.
Colour resolveColour(Colour c);

constexpr int kTwipsPerPixel = 15;

// A font as the window's design names it. face is "SimSun", "KaiTi", "display"
// (the bold calligraphic display face) or empty for the window's default font.
struct Font {
    std::string face;
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
};

// A 24-bit picture, stored top row first as R, G, B triples.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::string source;  // file it came from, for messages and caches
};
using PictureRef = std::shared_ptr<const Picture>;

class Container;

enum class ControlKind { Label, Image, Shape, PictureBox, Frame };

// What every visible control has: a name (and index inside a control array),
// a container, a rectangle in twips relative to that container, and visibility.
class Control {
public:
    explicit Control(ControlKind kind) : kind(kind) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const ControlKind kind;
    std::string name;
    int index = -1;  // member of a control array when >= 0
    Container* parent = nullptr;

    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;

    void Move(double left, double top) {
        Left = left;
        Top = top;
    }
    void Move(double left, double top, double width, double height) {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
    }
    // ZOrder(0): in front of its siblings. ZOrder(1): behind them.
    void ZOrder(int position = 0);
};

class Label : public Control {
public:
    Label() : Control(ControlKind::Label) {}
    std::string Caption;  // UTF-8
    Colour ForeColor = syscolor::ButtonText;
    Colour BackColor = syscolor::ButtonFace;
    int BackStyle = 0;  // 0 transparent, 1 opaque
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    Font font;
};

class Image : public Control {
public:
    Image() : Control(ControlKind::Image) {}
    bool Stretch = false;
    int Tag = 0;
    PictureRef picture() const { return picture_; }
    // An image that is not stretched always takes its picture's natural size.
    void setPicture(PictureRef p);

private:
    PictureRef picture_;
};

class Shape : public Control {
public:
    Shape() : Control(ControlKind::Shape) {}
    enum { Rectangle = 0, Square = 1, Oval = 2, Circle = 3 };
    int shape = Rectangle;
    Colour FillColor = 0;
    int FillStyle = 1;  // 0 solid, 1 transparent
    Colour BorderColor = syscolor::WindowText;
    int BorderStyle = 1;  // 0 none, 1 solid line
    Colour BackColor = syscolor::WindowBackground;
    int BackStyle = 0;  // 0 transparent, 1 opaque
    int Tag = 0;
};

// Something that holds other controls, front-to-back in `children`.
class Container {
public:
    virtual ~Container() = default;
    std::vector<Control*> children;  // children[0] is in front
    void add(Control* c, bool front);
    void raise(Control* c);
    void lower(Control* c);
};

// A picture box used as a screen panel. Opaque; draws its picture (if any) at
// natural size from its top-left corner, clipped by its own rectangle.
class PictureBox : public Control, public Container {
public:
    PictureBox() : Control(ControlKind::PictureBox) {}
    Colour BackColor = syscolor::ButtonFace;
    Colour ForeColor = syscolor::ButtonText;
    PictureRef Picture;
};

// A titled group inside a panel.
class Frame : public Control, public Container {
public:
    Frame() : Control(ControlKind::Frame) {}
    std::string Caption;
    Colour ForeColor = syscolor::ButtonText;
    Colour BackColor = syscolor::ButtonFace;
    Font font;
};

// A window timer. The event loop raises its handler every Interval ms while it is
// Enabled; switching it on starts a fresh interval.
struct Timer {
    std::string name;
    bool Enabled = false;
    int Interval = 0;  // milliseconds
};

}  // namespace vorla
