// Opening the design's fonts; see fonts.h.
#include "surface/sdl/fonts.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace vorla {

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kMing = "/usr/share/fonts/truetype/arphic/uming.ttc";
const char* const kKai = "/usr/share/fonts/truetype/arphic/ukai.ttc";
const char* const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

bool readable(const char* path) { return ::access(path, R_OK) == 0; }

}  // namespace

FontFile fontFileFor(const std::string& face) {
    // Face 0 of the arphic collections is the simplified-Chinese variant.
    std::vector<const char*> order;
    if (face == "WenQuanYi Zen Hei")
        order = {kZenHei, kDejaVu};
    else if (face == "DejaVu Sans")
        order = {kDejaVu};
    else if (face == "SimSun")
        order = {kMing, kZenHei, kKai, kDejaVu};
    else if (face == "KaiTi" || face == "display")
        order = {kKai, kMing, kZenHei, kDejaVu};
    else
        // The window's own font. The layout was measured against the Chinese
        // system face (DejaVu Sans would clip "Nextbomb:"), so the Ming face
        // comes first and DejaVu Sans only stands in when it is missing.
        order = {kMing, kDejaVu, kZenHei};
    for (const char* p : order)
        if (readable(p)) return {p, 0};
    return {};
}

int fontPixels(double points) {
    int px = int(std::lround(points * 96.0 / 72.0));
    return px < 1 ? 1 : px;
}

Fonts::~Fonts() {
    if (!TTF_WasInit()) return;
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* Fonts::get(const Font& font) {
    int style = TTF_STYLE_NORMAL;
    // The display face is the bold calligraphic one whatever the table says.
    if (font.bold || font.face == "display") style |= TTF_STYLE_BOLD;
    if (font.italic) style |= TTF_STYLE_ITALIC;
    const int px = fontPixels(font.size);
    Key key{font.face, px, style};
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;

    TTF_Font* f = nullptr;
    FontFile file = fontFileFor(font.face);
    if (file.path.empty()) {
        std::fprintf(stderr, "vorla: no font found for \"%s\"; text is not drawn\n", font.face.c_str());
    } else {
        f = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
        if (!f)
            std::fprintf(stderr, "vorla: cannot open font %s: %s\n", file.path.c_str(), TTF_GetError());
        else
            TTF_SetFontStyle(f, style);
    }
    open_[key] = f;
    return f;
}

}  // namespace vorla
