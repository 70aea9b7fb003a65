// The test doubles' few out-of-line parts: the scripted random source, the
// temporary directory and whole-file reads and writes.
#include "support/fakes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorla::test {

// Values queued in script are handed out first, in order. Once the queue is empty, a linear
// congruential step on seed (unsigned, so it wraps mod 2^32) takes over, and the same seed always
// repeats the same sequence.
float FakePlatform::Rnd() {
    ++rndCalls;
    if (!script.empty()) {
        float v = script.front();
        script.pop_front();
        return v;
    }
    seed = seed * 1103515245u + 12345u;
    // Bits 8 to 31 of the seed give a 24-bit integer, and dividing by 2^24 puts the result in [0,
    // 1).
    return float((seed >> 8) & 0xFFFFFF) / 16777216.0f;
}

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place, so the template has to be a writable array rather
    // than a string literal.
    char tmpl[] = "/tmp/vorla-test-XXXXXX";
    path_ = ::mkdtemp(tmpl);
}

// remove_all also deletes every file written into the directory.
TempDir::~TempDir() { std::filesystem::remove_all(path_); }

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string p = path_ + "/" + name;
    writeFile(p, bytes);
    return p;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream truncates any old bytes and closes at the end of the statement, so the
    // file is complete when this returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace vorla::test
