// The music check on any bytes: it answers, and what it passes is a file that
// starts like a Standard MIDI File.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sound/midi_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (vorla::midiProblem(bytes).empty() && bytes.compare(0, 4, "MThd") != 0) std::abort();
    return 0;
}
