// What the options screen changes about the window itself: fullscreen, the
// window's size, and the platform's text input for typing a name (which lets
// an input method compose Chinese). The SDL window implements it; tests record.
#pragma once

namespace vorla {

// The window's size: a whole multiple of the designed size, or as large as the
// screen allows with the picture's proportions kept.
enum class WindowSize { Single = 1, Double = 2, Triple = 3, Fit = 4 };

struct PixelSize {
    int width = 0, height = 0;
};

// The window's inner size for a choice, on a screen area of avail pixels.
// A multiple that would not fit becomes Fit.
PixelSize windowPixels(WindowSize size, PixelSize designed, PixelSize avail);

class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual void setFullscreen(bool on) = 0;
    virtual void setWindowSize(WindowSize size) = 0;
    // Text input on; the input method's candidate list goes beside the area
    // at left, top, width, height (twips in the window) where the text shows.
    virtual void startTextInput(double left, double top, double width, double height) = 0;
    virtual void stopTextInput() = 0;
};

}  // namespace vorla
