// The test doubles' few out-of-line parts: the scripted random source and the
// temporary directory.
#include "support/fakes.h"

#include <cstdlib>
#include <filesystem>

namespace vorla::test {

float FakePlatform::Rnd() {
    ++rndCalls;
    if (!script.empty()) {
        float v = script.front();
        script.pop_front();
        return v;
    }
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFFFF) / 16777216.0f;
}

TempDir::TempDir() {
    char tmpl[] = "/tmp/vorla-test-XXXXXX";
    path_ = ::mkdtemp(tmpl);
}

TempDir::~TempDir() { std::filesystem::remove_all(path_); }

}  // namespace vorla::test
