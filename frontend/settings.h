// settings.ini beside the game: what the options screen keeps between runs.
// Reading never fails: a missing, unreadable or damaged file, an unknown key or
// a value out of range gives the default for that value. Keys this version
// does not know are kept when the file is written again.
#pragma once

#include <string>
#include <vector>

#include "input/key_binding.h"
#include "sound/effects.h"
#include "surface/window_control.h"

namespace vorla {

struct Settings {
    int musicVolume = 10;  // 0 (silent) to 10
    bool fullscreen = false;
    WindowSize windowSize = WindowSize::Single;
    std::string rankingHost;  // empty: the built-in server
    int effectVolume = kDefaultEffectVolume;  // sound effects, 0 (none) to 10
    bool showScore = false;   // the running score in the side panel
    bool english = false;     // the game's texts in English instead of Chinese
    KeyBindings keys = KeyBindings::defaults();
    std::vector<std::string> otherLines;  // "key=value" lines of keys not ours
};

constexpr int kMaxMusicVolume = 10;
inline constexpr char kSettingsFile[] = "settings.ini";

// The settings in the text of a settings file.
Settings parseSettings(const std::string& text);
// The text of a settings file holding s.
std::string formatSettings(const Settings& s);

// The settings at path; defaults where the file gives nothing usable.
Settings loadSettings(const std::string& path);
// Writes the settings atomically; false with a reason on failure.
bool saveSettings(const std::string& path, const Settings& s, std::string* error);

// Whether text can name a ranking server: a host name or address with an
// optional port, nothing that could change the request's address.
bool validHost(const std::string& text);

}  // namespace vorla
