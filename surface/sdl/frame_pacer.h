// When the window draws a new frame: only when the picture would differ from
// the one on screen (a new model signature, or the window itself asked to be
// drawn again), and while play runs at most once per tick, however many key
// events arrive between ticks. Menus at rest, the pause and the game-over
// screen then cost nothing to show.
#pragma once

#include <cstdint>

namespace vorla {

class FramePacer {
public:
    // The window lost its picture or changed size: draw again whatever the model says.
    void invalidate() { stale_ = true; }
    // A play tick ran.
    void ticked() { ++ticks_; }

    // Whether a frame may be drawn now at all: while play runs, only after a
    // tick since the last one. Asked first, so a key between ticks costs no
    // signature.
    bool due(bool playing) const { return stale_ || !playing || ticks_ != ticksAtFrame_; }
    // Whether a frame with this signature is worth drawing now.
    bool wanted(std::uint64_t signature, bool playing) const {
        return due(playing) && (stale_ || !drawnAny_ || signature != shown_);
    }
    // A frame with this signature is on screen.
    void drawn(std::uint64_t signature) {
        shown_ = signature;
        drawnAny_ = true;
        stale_ = false;
        ticksAtFrame_ = ticks_;
    }

private:
    bool stale_ = true;
    bool drawnAny_ = false;
    std::uint64_t shown_ = 0;
    std::uint64_t ticks_ = 0, ticksAtFrame_ = 0;
};

}  // namespace vorla
