// Applies the layout tables to Form1: every control gets its designed place,
// looks and visibility, and joins its container in front-to-back order.
#include <sstream>
#include <stdexcept>

#include "surface/form1.h"
#include "surface/layout.h"

namespace vorla {

namespace layout {

// Words are separated by whitespace: face, size, then flags. "SimSun 21.75 b i" gives face SimSun,
// size 21.75, bold and italic. Flags other than b and i are ignored. A face name is a single word,
// so a face containing spaces cannot be written.
Font parseFont(const std::string& text) {
    Font f;
    if (text.empty()) return f;  // the window's default font
    std::istringstream in(text);
    in >> f.face >> f.size;
    std::string flag;
    while (in >> flag) {
        if (flag == "b") f.bold = true;
        if (flag == "i") f.italic = true;
    }
    return f;
}

}  // namespace layout

namespace {

using layout::Row;

// kDefault (0xFFFFFFFF) is only a marker. 16777215 (0xFFFFFF) is ordinary white and passes through
// unchanged.
Colour orDefault(Colour c, Colour fallback) { return c == layout::kDefault ? fallback : c; }

// Every kind gets position and visibility. The static casts trust c.kind, which each control's
// constructor fixes to match its class.
void applyRow(Control& c, const Row& r) {
    c.Move(r.left, r.top, r.width, r.height);
    c.Visible = !(r.flags & layout::Hidden);
    switch (c.kind) {
        case ControlKind::Label: {
            auto& l = static_cast<Label&>(c);
            l.Caption = r.caption;
            l.ForeColor = orDefault(r.fore, syscolor::ButtonText);
            l.BackColor = orDefault(r.fill, syscolor::ButtonFace);
            l.BackStyle = (r.flags & layout::Opaque) ? 1 : 0;
            // Tables can express only left (0) or centred (2) captions.
            l.Alignment = (r.flags & layout::Centre) ? 2 : 0;
            l.font = layout::parseFont(r.font);
            break;
        }
        case ControlKind::Image:
            // Only Stretch comes from the table. The picture arrives later from
            // loadDesignPictures.
            static_cast<Image&>(c).Stretch = (r.flags & layout::Stretch) != 0;
            break;
        case ControlKind::Shape: {
            auto& s = static_cast<Shape&>(c);
            // Tables yield only Circle or Rectangle.
            s.shape = (r.flags & layout::Circle) ? Shape::Circle : Shape::Rectangle;
            s.BorderColor = orDefault(r.fore, syscolor::WindowText);
            s.BorderStyle = (r.flags & layout::NoBorder) ? 0 : 1;
            // Without a fill colour the fill is black (0). It shows only when Filled sets
            // FillStyle to solid.
            s.FillColor = orDefault(r.fill, 0);
            s.FillStyle = (r.flags & layout::Filled) ? 0 : 1;
            s.BackStyle = (r.flags & layout::Opaque) ? 1 : 0;
            break;
        }
        case ControlKind::PictureBox: {
            auto& p = static_cast<PictureBox&>(c);
            p.BackColor = orDefault(r.fill, syscolor::ButtonFace);
            p.ForeColor = orDefault(r.fore, syscolor::ButtonText);
            break;
        }
        case ControlKind::Frame: {
            auto& f = static_cast<Frame&>(c);
            f.Caption = r.caption;
            f.ForeColor = orDefault(r.fore, syscolor::ButtonText);
            f.font = layout::parseFont(r.font);
            break;
        }
    }
}

}  // namespace

void Form1::applyLayout() {
    Caption = "Vorla预览版";
    ScaleWidth = 20400;
    ScaleHeight = 10905;
    Timer1.Interval = 10;
    Timer2.Interval = 70;
    Timer3.Interval = 50;
    // Timers 1 and 2 get their intervals but stay disabled. Timers 3 and 4 run from the start.
    Timer4.Interval = 800;
    Timer3.Enabled = true;
    Timer4.Enabled = true;

    // Each row is appended to the back of its container, so a table's row order becomes its
    // front-to-back order. An unknown name throws logic_error and leaves the form partly laid out.
    auto place = [this](Container& into, const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            Control* c = find(r.name, r.index);
            if (!c) throw std::logic_error(std::string("layout names an unknown control: ") + r.name);
            applyRow(*c, r);
            into.add(c, false);
        }
    };
    // The panels are placed onto the form before formRows, so they sit in front of the field
    // controls. Later addShape calls go in front of both.
    place(*this, layout::panelRows());
    place(*this, layout::formRows());
    place(Panelbox, layout::sidePanelRows());
    place(Splashbox, layout::splashRows());
    place(recordbox, layout::recordRows());
    place(Manualbox, layout::manualRows());
    place(gameoverbox, layout::gameoverRows());
    place(optionbox, layout::optionRows());
    place(rankbox, layout::rankRows());
    place(characterbox, layout::characterRows());
    // Coordinates in frameRows are relative to Frame1, not to characterbox.
    place(Frame1, layout::frameRows());
    place(Mainbox, layout::mainMenuRows());
}

}  // namespace vorla
