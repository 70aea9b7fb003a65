// The game's two pieces, composed as note data.
#pragma once

#include "smf.h"

namespace midi {

// Title and menus: calm, in F major, 16 bars that loop back into their start.
Song titleTheme();
// Battle: driving, in D minor, two passes of a 38-bar form plus an outro.
Song battleTheme();

}  // namespace midi
