#include "frontend/trace.h"

#include "gameplay/game.h"

namespace vorla {

void StateTrace::report(const char* what, const std::string& value, std::string& last) {
    if (value == last) return;
    last = value;
    out_ << "trace " << what << "=" << value << std::endl;
}

void StateTrace::check() {
    report("screen", game_.activeScreen, screen_);
    report("fps", game_.form.showfps.Caption, fps_);
    report("uploadtip", game_.form.uploadtip.Caption, upload_);
    report("lives", std::to_string(game_.lives), lives_);
}

}  // namespace vorla
