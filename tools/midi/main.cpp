// The music tool: renders the two pieces from their note data into
// data/BGM/main.mid and data/BGM/ploon.mid.
//
//   vorla_midi <source dir>          write the files
//   vorla_midi <source dir> --check  compare with the committed files
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "smf.h"
#include "songs.h"

int main(int argc, char** argv) {
    // Accepts one or two arguments, and a second one only if it is --check.
    if (argc < 2 || (argc == 3 && std::string(argv[2]) != "--check") || argc > 3) {
        std::cerr << "usage: vorla_midi <source dir> [--check]\n";
        return 2;
    }
    const std::string root = argv[1];
    const bool check = argc == 3;
    int failures = 0;
    // Each output file is paired with the function that composes its song.
    const std::pair<const char*, midi::Song (*)()> pieces[] = {{"main.mid", midi::titleTheme},
                                                               {"ploon.mid", midi::battleTheme}};
    for (const auto& [file, compose] : pieces) {
        std::string bytes;
        midi::Song song;
        // A song that fails to parse throws; counting it and continuing lets the other piece still
        // be written or checked.
        try {
            song = compose();
            bytes = midi::writeSmf(song);
        } catch (const std::exception& e) {
            std::cerr << "vorla_midi: " << file << ": " << e.what() << "\n";
            ++failures;
            continue;
        }
        const std::string path = root + "/data/BGM/" + file;
        // A missing file reads as empty, which never equals rendered bytes, so it is written, or
        // reported in check mode.
        std::ifstream in(path, std::ios::binary);
        std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Ticks divided by ticks per quarter gives beats, and beats times 60 over bpm gives
        // seconds: 1480 quarters at 148 bpm gives 600 s.
        double seconds = double(song.lengthTicks) / midi::kTicksPerQuarter * 60.0 / song.bpm;
        if (check) {
            if (current != bytes) {
                std::cerr << "vorla_midi: " << path << " differs from its note data\n";
                ++failures;
            }
        } else if (current != bytes) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
            if (!out) {
                std::cerr << "vorla_midi: cannot write " << path << "\n";
                ++failures;
                continue;
            }
        }
        // Seconds are truncated to one decimal: 600.37 prints as 600.3.
        std::cout << file << ": \"" << song.name << "\", " << song.tracks.size() << " tracks, "
                  << int(seconds * 10) / 10.0 << " s\n";
    }
    return failures ? 1 : 0;
}
