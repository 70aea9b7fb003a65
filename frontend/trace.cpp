// The opt-in state trace: one line per value the player sees change; see trace.h.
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
    // The record list: its lines after the header, while the screen shows it.
    const std::string& list = game_.form.scorelabel.Caption;
    if (!list.empty()) {
        size_t games = 0;
        for (size_t at = list.find("\r\n"); at != std::string::npos; at = list.find("\r\n", at + 2)) ++games;
        report("records", std::to_string(games), records_);
    } else {
        records_.clear();
    }
    for (Watched& w : extra_) report(w.what, w.value(), w.last);
}

}  // namespace vorla
