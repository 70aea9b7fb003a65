// libFuzzer target for what the game reads from a ranking server's answers:
// any bytes are read or refused, never crash; whatever is read stays within
// the bounds the screens rely on.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/online_board.h"
#include "records/json_reader.h"
#include "records/world_rank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    (void)vorla::parseJson(body);
    if (const auto p = vorla::parsePlace(body, "Hard")) {
        if (p->place < 1 || p->place > p->total) std::abort();
        (void)vorla::worldRankText(*p);
    }
    if (const auto list = vorla::parseOnlineList(body)) {
        if (list->size() > std::size_t(vorla::kOnlineBoardSize)) std::abort();
        for (const auto& e : *list) {
            if (e.name.empty() || e.name.size() > 32 * 4) std::abort();
            if (!e.replay.empty() && e.replay.rfind("/replays/", 0) != 0) std::abort();
        }
    }
    return 0;
}
