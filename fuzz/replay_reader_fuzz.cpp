// libFuzzer target for the replay reader: any bytes must be read or refused
// with a reason, never crash; what is read must write back to the same bytes;
// short replays are also played by the verifier, which must not crash either.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "replay/format.h"
#include "replay/verifier.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto replay = vorla::parseReplay(bytes, &error);
    if (!replay) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (vorla::encodeReplay(*replay) != bytes) std::abort();
    if (replay->ticks <= 2000) {
        const vorla::VerifyResult v = vorla::verifyReplay(bytes);
        if (v.status == vorla::VerifyResult::Status::Invalid && v.error.empty()) std::abort();
    }
    return 0;
}
