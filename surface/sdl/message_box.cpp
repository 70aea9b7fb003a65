// A message box drawn in the game's window; see message_box.h.
#include "surface/sdl/message_box.h"

#include <algorithm>

namespace vorla {

namespace {

// Used around the text, between the text and OK, and below OK, so the box height is text + OK + 3
// paddings.
constexpr int kPadding = 20;
constexpr int kOkWidth = 96, kOkHeight = 28;
constexpr Colour kPanel = 0xFFFFFF, kBorder = 0x808080, kInk = 0x000000;
constexpr Colour kOkFill = 0xC07030;  // 0x00BBGGRR: a blue button
constexpr Colour kOkInk = 0xFFFFFF;
// The button's caption; the front end gives its English form when the
// player chose English.
std::string& okCaption() {
    static std::string caption = "确定";
    return caption;
}

void fillRect(SDL_Renderer* sdl, const SDL_Rect& r, Colour c) {
    // Colour is 0x00BBGGRR, so red comes from the low byte: kOkFill gives r 0x30, g 0x70, b 0xC0.
    SDL_SetRenderDrawColor(sdl, c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF, 255);
    SDL_RenderFillRect(sdl, &r);
}

void frameRect(SDL_Renderer* sdl, const SDL_Rect& r, Colour c) {
    SDL_SetRenderDrawColor(sdl, c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF, 255);
    SDL_RenderDrawRect(sdl, &r);
}

// Window coordinates to the logical picture's, through the letterbox.
SDL_Point toLogical(SDL_Window* window, int x, int y) {
    int w = kLogicalWidth, h = kLogicalHeight;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Rect dst = letterbox(w, h);
    // A window of zero size gives (-1, -1), which never lies inside the OK rectangle.
    if (dst.w <= 0 || dst.h <= 0) return {-1, -1};
    // Scales through the letterboxed rectangle: if it shows the picture at twice its size, the
    // window point (dst.x + 200, dst.y + 100) becomes (100, 50).
    return {(x - dst.x) * kLogicalWidth / dst.w, (y - dst.y) * kLogicalHeight / dst.h};
}

bool answersKey(SDL_Keycode k) { return k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE; }

}  // namespace

void setMessageBoxButton(const std::string& caption) { okCaption() = caption; }

Font messageFont() { return Font{"SimSun", 12, false, false}; }

MessageLayout layoutMessage(int textW, int textH) {
    // Text taller than the picture is cut at the box; the OK stays on screen.
    const int maxTextH = kLogicalHeight - 4 * kPadding - kOkHeight;
    textH = std::clamp(textH, 0, maxTextH);
    textW = std::clamp(textW, 0, kMessageTextWidth);
    // For text 300 × 40, the box is 340 × 128, and OK sits 122 in from the box's left and 80 down,
    // leaving 20 below it.
    const int w = std::max(textW, kOkWidth) + 2 * kPadding;
    const int h = textH + kOkHeight + 3 * kPadding;
    MessageLayout m;
    m.box = {(kLogicalWidth - w) / 2, (kLogicalHeight - h) / 2, w, h};
    m.text = {m.box.x + kPadding, m.box.y + kPadding, textW, textH};
    m.ok = {m.box.x + (w - kOkWidth) / 2, m.text.y + textH + kPadding, kOkWidth, kOkHeight};
    return m;
}

void drawMessage(SDL_Renderer* sdl, TextCache& texts, const std::string& text) {
    const TextCache::Text* t = texts.get(text, messageFont(), kInk, kMessageTextWidth, 0);
    const MessageLayout m = layoutMessage(t ? t->w : 0, t ? t->h : 0);
    // Clip and blend state are reset so the panel covers its whole rectangle whatever earlier
    // drawing left set.
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    fillRect(sdl, m.box, kPanel);
    frameRect(sdl, m.box, kBorder);
    if (t) {
        // The source is cut to the layout's text rectangle, so text taller than the box allows
        // loses its bottom.
        SDL_Rect src{0, 0, m.text.w, m.text.h}, dst = m.text;
        SDL_RenderCopy(sdl, t->texture, &src, &dst);
    }
    fillRect(sdl, m.ok, kOkFill);
    // The caption is wrapped to the button's width and centred in it.
    if (const TextCache::Text* ok = texts.get(okCaption(), messageFont(), kOkInk, kOkWidth, 0)) {
        SDL_Rect dst{m.ok.x + (m.ok.w - ok->w) / 2, m.ok.y + (m.ok.h - ok->h) / 2, ok->w, ok->h};
        SDL_RenderCopy(sdl, ok->texture, nullptr, &dst);
    }
}

MessageAnswer showMessage(SDL_Window* window, SDL_Renderer* sdl, Renderer& renderer, const Form1& form, bool design,
                          const std::string& text) {
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // The layout is computed once; a resize redraws the same layout.
    const TextCache::Text* t = renderer.texts().get(text, messageFont(), kInk, kMessageTextWidth, 0);
    const MessageLayout m = layoutMessage(t ? t->w : 0, t ? t->h : 0);
    bool redraw = true;
    // Keys held when the box appeared are not an answer; their release is
    // swallowed so it does not reach the game either.
    SDL_Keycode pressed = SDLK_UNKNOWN;
    for (;;) {
        if (redraw) {
            // Passing an overlay makes the renderer draw the whole picture, and the next game
            // frame draws over the box completely.
            renderer.frame(form, design, [&](SDL_Renderer* s) { drawMessage(s, renderer.texts(), text); });
            SDL_RenderPresent(sdl);
            redraw = false;
        }
        SDL_Event e;
        // The timeout only keeps the loop waiting; a redraw happens only after a window event.
        if (!SDL_WaitEventTimeout(&e, 250)) continue;
        switch (e.type) {
            case SDL_QUIT: return MessageAnswer::Closed;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return MessageAnswer::Closed;
                redraw = true;
                break;
            case SDL_KEYDOWN:
                // Only a fresh press made while the box is up arms an answer; auto-repeats are
                // ignored.
                if (answersKey(e.key.keysym.sym) && !e.key.repeat) pressed = e.key.keysym.sym;
                break;
            case SDL_KEYUP:
                // The answer comes on the release of that same key, so its key-up is used up here.
                if (answersKey(e.key.keysym.sym) && e.key.keysym.sym == pressed) return MessageAnswer::Ok;
                break;
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT) break;
                // Clicks are mapped to logical coordinates, because m.ok is in logical pixels.
                SDL_Point p = toLogical(window, e.button.x, e.button.y);
                if (SDL_PointInRect(&p, &m.ok)) return MessageAnswer::Ok;
                break;
            }
            default: break;
        }
    }
}

}  // namespace vorla
