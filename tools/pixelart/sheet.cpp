// Laying pictures out on a contact sheet.
#include "sheet.h"

#include <algorithm>

namespace pixelart {

namespace {

const Rgb kLight{236, 233, 216};  // the window's face colour behind the play field
const Rgb kDark{34, 36, 52};

// Nearest-neighbour magnification: each source pixel fills a scale by scale block, so at scale 4
// the destination offset (9, 5) reads source pixel (2, 1); kTransparent pixels are replaced by
// ground.
void blit(Image& dst, const Image& src, int ox, int oy, int scale, Rgb ground) {
    for (int y = 0; y < src.height * scale; ++y)
        for (int x = 0; x < src.width * scale; ++x) {
            Rgb c = src.at(x / scale, y / scale);
            dst.set(ox + x, oy + y, c == kTransparent ? ground : c);
        }
}

// A one-pixel outline of a w by h rectangle whose top-left corner is (x0, y0); each corner pixel
// is set twice.
void frame(Image& img, int x0, int y0, int w, int h, Rgb c) {
    for (int x = x0; x < x0 + w; ++x) {
        img.set(x, y0, c);
        img.set(x, y0 + h - 1, c);
    }
    for (int y = y0; y < y0 + h; ++y) {
        img.set(x0, y, c);
        img.set(x0 + w - 1, y, c);
    }
}

}  // namespace

// Every picture except the one named "mainmenu" is laid out in four passes, each starting below
// the previous one.
Image contactSheet(const std::vector<std::pair<std::string, const Image*>>& pictures) {
    std::vector<const Image*> sprites;
    for (const auto& p : pictures)
        if (p.first != "mainmenu") sprites.push_back(p.second);

    const int maxWidth = 1200, gap = 10;
    struct Place {
        const Image* img;
        int x, y, scale;
        Rgb ground;
    };
    std::vector<Place> places;
    int y = gap, width = 0;
    // A sprite that would end closer than gap to maxWidth starts a new row; y and width carry over
    // between calls, and width ends as the rightmost edge plus one gap.
    auto flow = [&](int scale, Rgb ground) {
        int x = gap, rowHeight = 0;
        for (const Image* img : sprites) {
            int w = img->width * scale, h = img->height * scale;
            if (x + w + gap > maxWidth) {
                x = gap;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            places.push_back({img, x, y, scale, ground});
            x += w + gap;
            width = std::max(width, x);
            rowHeight = std::max(rowHeight, h);
        }
        y += rowHeight + 3 * gap;
    };
    flow(4, kLight);
    flow(2, kDark);
    flow(2, kLight);
    flow(1, kLight);
    // Grey shows through in the gaps between the cells.
    Image sheet(width, y, Rgb{128, 128, 128});
    for (const Place& p : places) {
        Image ground(p.img->width * p.scale, p.img->height * p.scale, p.ground);
        blit(sheet, ground, p.x, p.y, 1, p.ground);
        blit(sheet, *p.img, p.x, p.y, p.scale, p.ground);
    }
    return sheet;
}

// The title frame spans x 24 to 344 and y 16 to 80; the red frame outlines the 600 by 492 area
// from the top-left corner.
Image menuSheet(const Image& menu) {
    Image sheet = menu;
    const Rgb mark{0, 120, 255};
    frame(sheet, 24, 16, 321, 65, mark);      // the title
    frame(sheet, 462, 294, 130, 104, mark);   // the menu entries
    frame(sheet, 0, 0, 600, 492, Rgb{255, 0, 0});  // what the window shows
    return sheet;
}

}  // namespace pixelart
