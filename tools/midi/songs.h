// The game's two pieces, composed as note data.
#pragma once

#include "smf.h"

namespace midi {

// Title and menus: calm, in F major, over three minutes through several keys.
Song titleTheme();
// Battle: driving, in D minor, over eight minutes without a section heard twice alike.
Song battleTheme();

}  // namespace midi
