// Keeps what a library prints on standard error off the terminal for a while.
// The sound libraries report every device they try and fail to open (ALSA
// alone prints eight lines on a machine without a sound card), and SDL's
// video start-up complains about each display it cannot reach, before the
// game's own single line says what that means; to a player that noise looks
// like a crash. Only for short calls at start-up, while no other thread of
// the game writes to standard error: their lines would be lost too.
#pragma once

namespace vorla {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;  // the real standard error, put back at the end
};

}  // namespace vorla
