// Reading and writing settings.ini; see settings.h.
#include "frontend/settings.h"

#include <cctype>
#include <optional>
#include <sstream>

#include "frontend/file_replace.h"
#include "sound/effects.h"
#include "surface/data_file.h"

namespace vorla {

namespace {

// Nobody writes a settings file this long; more is not read.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole number in [lo, hi], or -1.
int number(const std::string& v, int lo, int hi) {
    if (v.empty() || v.size() > 3) return -1;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n >= lo && n <= hi ? n : -1;
}

const char* sizeName(WindowSize s) {
    switch (s) {
        case WindowSize::Double: return "2";
        case WindowSize::Triple: return "3";
        case WindowSize::Fit: return "fit";
        default: return "1";
    }
}

// The play key of a "key_shoot"-style setting, or -1.
int playKeyFromSetting(const std::string& key) {
    for (int k = 0; k < kPlayKeyCount; ++k)
        if (key == std::string("key_") + playKeySetting(PlayKey(k))) return k;
    return -1;
}

}  // namespace

bool validHost(const std::string& text) {
    if (text.empty() || text.size() > 260) return false;
    for (char c : text) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' ||
                        c == ']' || c == '_';
        if (!ok) return false;
    }
    return true;
}

Settings parseSettings(const std::string& text) {
    Settings s;
    KeyBindings keys = KeyBindings::defaults();
    std::istringstream in(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = lower(trim(t.substr(0, eq)));
        // No value of ours holds '#' or ';': from there on it is a comment.
        const std::string value = trim(t.substr(eq + 1, t.find_first_of("#;", eq) - eq - 1));
        if (key == "music_volume") {
            const int v = number(value, 0, kMaxMusicVolume);
            if (v >= 0) s.musicVolume = v;
        } else if (key == "fullscreen") {
            const std::string v = lower(value);
            if (v == "1" || v == "on" || v == "true" || v == "yes") s.fullscreen = true;
            if (v == "0" || v == "off" || v == "false" || v == "no") s.fullscreen = false;
        } else if (key == "window_size") {
            const std::string v = lower(value);
            if (v == "1") s.windowSize = WindowSize::Single;
            if (v == "2") s.windowSize = WindowSize::Double;
            if (v == "3") s.windowSize = WindowSize::Triple;
            if (v == "fit") s.windowSize = WindowSize::Fit;
        } else if (key == "ranking_host") {
            if (validHost(value)) s.rankingHost = value;
        } else if (key == "effect_volume") {
            const int v = number(value, 0, kMaxEffectVolume);
            if (v >= 0) s.effectVolume = v;
        } else if (key == "show_score") {
            const std::string v = lower(value);
            if (v == "1" || v == "on" || v == "true" || v == "yes") s.showScore = true;
            if (v == "0" || v == "off" || v == "false" || v == "no") s.showScore = false;
        } else if (key == "language") {
            const std::string v = lower(value);
            if (v == "en" || v == "english") s.english = true;
            if (v == "zh" || v == "chinese") s.english = false;
        } else if (int k = playKeyFromSetting(key); k >= 0) {
            // Only a key the Options screen would take: Esc, F11 and Alt stay the window's.
            if (const int code = keyCodeFromName(value); code && bindableKey(code)) keys.codes[size_t(k)] = code;
        } else if (!key.empty()) {
            // Printable text only: a damaged file's binary junk is not carried on.
            bool printable = true;
            for (unsigned char c : t) printable = printable && c >= 0x20 && c != 0x7F;
            if (printable) s.otherLines.push_back(t);
        }
    }
    // Two play keys on one key cannot both work: such a file keeps the designed keys.
    if (keys.usable()) s.keys = keys;
    return s;
}

std::string formatSettings(const Settings& s) {
    std::string out = "# Vorla settings, written by the Options screen.\n";
    out += "music_volume=" + std::to_string(s.musicVolume) + "\n";
    out += std::string("fullscreen=") + (s.fullscreen ? "1" : "0") + "\n";
    out += std::string("window_size=") + sizeName(s.windowSize) + "\n";
    // Only a server the player chose is written: the built-in one may move.
    if (!s.rankingHost.empty()) out += "ranking_host=" + s.rankingHost + "\n";
    out += "effect_volume=" + std::to_string(s.effectVolume) + "\n";
    out += std::string("show_score=") + (s.showScore ? "1" : "0") + "\n";
    out += std::string("language=") + (s.english ? "en" : "zh") + "\n";
    for (int k = 0; k < kPlayKeyCount; ++k)
        out += std::string("key_") + playKeySetting(PlayKey(k)) + "=" + keyName(s.keys.codes[size_t(k)]) + "\n";
    for (const std::string& line : s.otherLines) out += line + "\n";
    return out;
}

Settings loadSettings(const std::string& path) {
    // Only a regular file is read: a pipe in its place would hang start-up.
    const std::optional<std::string> text = readDataFileHead(path, kMaxSettingsBytes);
    return text ? parseSettings(*text) : Settings{};
}

bool saveSettings(const std::string& path, const Settings& s, std::string* error) {
    return replaceFile(path, formatSettings(s), error);
}

}  // namespace vorla
