/*
 * Answers one place query. It reads four query fields, holds each to the rules a submission
 * follows, asks the RankStore for the game's place and turns every outcome into an ApiReply of
 * status and one JSON line.
 */
#include "server/place.h"

#include "server/pages.h"
#include "server/store.h"
#include "server/submission.h"

namespace vorla::rank {

namespace {

ApiReply error(int status, const std::string& why) { return {status, "{\"error\":" + jsonString(why) + "}\n"}; }

// Returns null for a key that is missing and also for one given empty, so "name=" counts as
// absent. The pointer stays valid only as long as q does.
const std::string* field(const std::map<std::string, std::string>& q, const char* key) {
    auto it = q.find(key);
    return it == q.end() || it->second.empty() ? nullptr : &it->second;
}

// Catches C0 controls and DEL only. Bytes of 0x80 and above pass, so UTF-8 names are allowed.
bool hasControl(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

ApiReply placeReply(const std::map<std::string, std::string>& q, RankStore& store) {
    const std::string* difficulty = field(q, "difficulty");
    const std::string* rawName = field(q, "name");
    const std::string* score = field(q, "score");
    const std::string* time = field(q, "time");
    if (!difficulty || !rawName || !score || !time) return error(400, "difficulty, name, score and time are needed");
    if (!isDifficulty(*difficulty)) return error(400, "unknown difficulty");
    // This check, together with field rejecting an empty value, leaves only digit strings for
    // std::stoll below.
    if (score->size() > kMaxScoreDigits || score->find_first_not_of("0123456789") != std::string::npos)
        return error(400, "score must be 1-18 digits");
    // The same rules as a submission, so every game that could be stored can be found.
    const auto name = nameToUtf8(*rawName);
    // The name is turned to UTF-8 first, so its length is counted in characters rather than bytes.
    if (!name || utf8Length(*name) > kMaxNameCharacters || hasControl(*name))
        return error(400, "name must be 1-32 characters");
    if (time->size() > kMaxTimeBytes || hasControl(*time)) return error(400, "time is too long");
    const auto place = store.place(*difficulty, *name, std::stoll(*score), *time);
    // An empty result from place means the store holds no such game.
    if (!place) return error(404, "no such game");
    return {200, "{\"difficulty\":" + jsonString(*difficulty) + ",\"place\":" + std::to_string(place->place) +
                     ",\"total\":" + std::to_string(place->total) + "}\n"};
}

}  // namespace vorla::rank
