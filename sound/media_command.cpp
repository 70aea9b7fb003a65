// Parsing of the media command strings; see media_command.h.
#include "sound/media_command.h"

#include <algorithm>
#include <cctype>

#include "surface/paths.h"

namespace vorla {

namespace {

// An alias is one word of printable characters.
bool isWord(const std::string& s) {
    // isgraph rejects spaces and control characters, so "cover repeat" is not one word; the cast
    // keeps bytes above 127 from reaching isgraph as negative values.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char ch) { return std::isgraph(static_cast<unsigned char>(ch)) != 0; });
}

// A string shorter than the prefix compares unequal rather than throwing, so "stop" alone is not
// taken as "stop ".
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::optional<MediaCommand> parseOpen(const std::string& rest) {
    const std::string keyword = " alias ";
    // The last " alias " is taken, so "C:\my alias dir\x.mid alias cover" gives the path "C:\my
    // alias dir\x.mid" and the alias "cover"; a match at 0 would leave an empty path.
    const size_t at = rest.rfind(keyword);
    if (at == std::string::npos || at == 0) return std::nullopt;
    MediaCommand cmd{MediaCommand::Verb::Open, rest.substr(at + keyword.size()), rest.substr(0, at)};
    if (!isWord(cmd.alias)) return std::nullopt;
    return cmd;
}

std::optional<MediaCommand> parsePlay(const std::string& rest) {
    const std::string suffix = " repeat";
    // "cover repeat" is longer than " repeat" and ends with it, giving alias "cover" with repeat
    // set; a bare "repeat" keeps the whole word as its alias.
    MediaCommand cmd{MediaCommand::Verb::Play, rest, {}};
    if (rest.size() > suffix.size() &&
        rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0) {
        cmd.alias = rest.substr(0, rest.size() - suffix.size());
        cmd.repeat = true;
    }
    if (!isWord(cmd.alias)) return std::nullopt;
    return cmd;
}

// "<alias> volume to <0..1000>"
std::optional<MediaCommand> parseVolume(const std::string& rest) {
    const std::string keyword = " volume to ";
    const size_t at = rest.find(keyword);
    if (at == std::string::npos) return std::nullopt;
    MediaCommand cmd{MediaCommand::Verb::Volume, rest.substr(0, at), {}};
    const std::string digits = rest.substr(at + keyword.size());
    // At most four digits keeps stoi well inside int; leading zeros pass, so "0700" reads as 700.
    if (!isWord(cmd.alias) || digits.empty() || digits.size() > 4) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    cmd.volume = std::stoi(digits);
    // "1001" to "9999" are refused here rather than clamped.
    if (cmd.volume > 1000) return std::nullopt;
    return cmd;
}

}  // namespace

std::optional<MediaCommand> parseMediaCommand(const std::string& command) {
    // Each substr length equals its prefix, including the trailing space.
    if (startsWith(command, "open ")) return parseOpen(command.substr(5));
    if (startsWith(command, "setaudio ")) return parseVolume(command.substr(9));
    if (startsWith(command, "play ")) return parsePlay(command.substr(5));
    const struct {
        const char* prefix;
        MediaCommand::Verb verb;
    } single[] = {{"stop ", MediaCommand::Verb::Stop}, {"close ", MediaCommand::Verb::Close}};
    for (const auto& s : single) {
        if (!startsWith(command, s.prefix)) continue;
        std::string alias = command.substr(std::string(s.prefix).size());
        if (!isWord(alias)) return std::nullopt;
        return MediaCommand{s.verb, alias, {}};
    }
    return std::nullopt;
}

std::string resolveMediaPath(const std::string& path) {
    // The program directory is taken as it stands (it is a real Linux path);
    // only the part from the first "\" on is the game's own relative path.
    const size_t split = path.find('\\');
    // "/home/g\BGM\main.mid" splits into "/home/g" and "\BGM\main.mid".
    if (split != std::string::npos) return resolvePath(path.substr(0, split), path.substr(split));
    // An absolute path with no backslash goes whole, with an empty directory.
    if (startsWith(path, "/")) return resolvePath("", path);
    return resolvePath(".", path);
}

}  // namespace vorla
