// Reading the media command strings the game sends ("open <file> alias cover",
// "play cover repeat", "stop ploon", "close cover", and from the options
// "setaudio cover volume to 700") into a structured request.
#pragma once

#include <optional>
#include <string>

namespace vorla {

struct MediaCommand {
    enum class Verb { Open, Play, Stop, Close, Volume };
    Verb verb;
    std::string alias;
    std::string path;     // open only: the file as written in the command
    bool repeat = false;  // play only: start again from the beginning at the end
    int volume = 0;       // setaudio only: 0 (silent) to 1000 (full)
};

// The request in command, or nothing when the command is not one we understand.
// Verbs and keywords are lower case and separated by single spaces; the file of
// an open is everything between "open " and the last " alias ", so a program
// directory containing spaces survives.
std::optional<MediaCommand> parseMediaCommand(const std::string& command);

// The real file behind the path of an open: the game writes the program
// directory followed by a relative part with "\" separators; the relative part
// is matched against the files on disk without regard to letter case.
std::string resolveMediaPath(const std::string& path);

}  // namespace vorla
