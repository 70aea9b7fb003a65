// Fuzzes the ranking server's request parsing: any request target must get a
// verdict (never a crash), and whatever is accepted must be storable as is.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/submission.h"
#include "surface/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorla::rank;
    const std::string target(reinterpret_cast<const char*>(data), size);
    parseQuery(target);
    const Verdict v = checkSubmission(target);
    if (v.status != 200 && v.status != 400 && v.status != 403) std::abort();
    if (v.status == 200) {
        const Submission& s = v.submission;
        const size_t length = utf8Length(s.name);
        if (!vorla::isValidUtf8(s.name) || length < 1 || length > kMaxNameCharacters) std::abort();
        if (!vorla::isValidUtf8(s.time) || s.time.empty() || s.time.size() > kMaxTimeBytes) std::abort();
        if (s.score < 0 || s.sheep < 0 || !isDifficulty(s.difficulty) || !isCharacter(s.character)) std::abort();
        if (std::stoll(s.scoreText) != s.score) std::abort();
    }
    return 0;
}
