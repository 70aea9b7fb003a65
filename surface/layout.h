// One row of the window's layout tables: where a control sits in its container,
// how it looks, and (by its place in the table) its front-to-back order.
#pragma once

#include <string>
#include <vector>

#include "surface/controls.h"

namespace vorla {

namespace layout {

enum Flags : unsigned {
    None = 0,
    Opaque = 1 << 0,    // label or shape with an opaque background
    Hidden = 1 << 1,    // not visible as designed
    Centre = 1 << 2,    // centred caption
    Stretch = 1 << 3,   // image scales its picture to its own size
    Circle = 1 << 4,    // shape drawn as a circle
    Filled = 1 << 5,    // shape with a solid fill of `fill`
    NoBorder = 1 << 6,  // shape without a border line
};

// The colour a control kind takes when the table says "default".
constexpr Colour kDefault = 0xFFFFFFFFu;

struct Row {
    const char* name;
    int index;  // -1 for a single control
    double left, top, width, height;
    std::string caption{};  // labels and frames
    Colour fore = kDefault;  // labels: ForeColor; shapes: BorderColor
    const char* font = "";  // "SimSun 12 b i", "display 42 b i", "" for the window font
    unsigned flags = None;
    Colour fill = kDefault;  // shapes: FillColor; labels: BackColor
};

// Parses "SimSun 21.75 b i" into a Font. An empty text is the window's font.
Font parseFont(const std::string& text);

// Tables, front to back within each container.
std::vector<Row> formRows();        // controls placed directly on the window
std::vector<Row> panelRows();       // the ten panels themselves
std::vector<Row> sidePanelRows();   // Panelbox
std::vector<Row> splashRows();      // Splashbox
std::vector<Row> recordRows();      // recordbox
std::vector<Row> manualRows();      // Manualbox
std::vector<Row> gameoverRows();    // gameoverbox
std::vector<Row> optionRows();      // optionbox
std::vector<Row> rankRows();        // rankbox
std::vector<Row> characterRows();   // characterbox
std::vector<Row> frameRows();       // Frame1 inside characterbox
std::vector<Row> mainMenuRows();    // Mainbox

}  // namespace layout

}  // namespace vorla
