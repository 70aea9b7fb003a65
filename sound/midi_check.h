// Checking a music file before the synthesiser sees it. SDL_mixer's MIDI
// player floods standard error and spins on an empty or garbage file and
// crashes on a folder, so only a well-formed Standard MIDI File that plays at
// least one note and lasts a moment is handed over.
#pragma once

#include <cstddef>
#include <string>

namespace vorla {

// Music files the game ships are a few dozen KiB; far larger is not ours.
inline constexpr size_t kMaxMusicFileBytes = 4 << 20;

// A piece shorter than this would be restarted over and over by "repeat".
inline constexpr double kShortestPieceSeconds = 0.1;

// Why these bytes would not play as a piece, or empty when they would: a
// header with a known format and a time division, every declared track chunk
// inside the file, well-formed events, at least one note, and a length of at
// least kShortestPieceSeconds.
std::string midiProblem(const std::string& bytes);

}  // namespace vorla
