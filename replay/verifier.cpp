// The verifier: a fresh headless game per call, so calls share nothing.
#include "replay/verifier.h"

#include <cstdio>
#include <exception>

#include "gameplay/game.h"
#include "replay/format.h"
#include "replay/headless.h"
#include "replay/playback.h"
#include "replay/random.h"
#include "replay/start_check.h"

namespace vorla {

namespace {

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Copies only what the file itself claims; difficulty and character become their names so the JSON
// can print them as text.
ReplaySummary summarize(const ReplayFile& r) {
    ReplaySummary s;
    s.gameVersion = r.gameVersion;
    s.playerName = r.playerName;
    s.difficulty = difficultyName(r.start.difficulty);
    s.character = characterName(r.start.character);
    s.time = r.time;
    s.ledgerLine = r.ledgerLine;
    s.score = r.score;
    s.sheep = r.sheep;
    s.graze = r.graze;
    s.ticks = r.ticks;
    return s;
}

}  // namespace

// Three shapes. Invalid carries only the error. Unreachable adds player and time. Every other
// status gives the full comparison, where ok is true only for Reproduced.
std::string VerifyResult::json() const {
    if (status == Status::Invalid) return "{\"ok\":false,\"error\":" + jsonText(error) + "}";
    if (status == Status::Unreachable)
        return "{\"ok\":false,\"reason\":\"unreachable_start\",\"error\":" + jsonText(error) +
               ",\"player\":" + jsonText(recorded.playerName) + ",\"time\":" + jsonText(recorded.time) + "}";
    std::string j = "{\"ok\":" + std::string(status == Status::Reproduced ? "true" : "false");
    j += ",\"score\":" + std::to_string(score);
    j += ",\"sheep\":" + std::to_string(sheep);
    j += ",\"graze\":" + std::to_string(graze);
    j += ",\"ticks\":" + std::to_string(ticks);
    // The -1 for no mismatch is printed as null.
    j += ",\"first_mismatch_tick\":" + (firstMismatchTick < 0 ? std::string("null") : std::to_string(firstMismatchTick));
    j += ",\"recorded\":{\"score\":" + std::to_string(recorded.score);
    j += ",\"sheep\":" + std::to_string(recorded.sheep);
    j += ",\"graze\":" + std::to_string(recorded.graze);
    j += ",\"ticks\":" + std::to_string(recorded.ticks) + "}";
    j += ",\"player\":" + jsonText(recorded.playerName);
    j += ",\"difficulty\":" + jsonText(recorded.difficulty);
    j += ",\"character\":" + jsonText(recorded.character);
    j += ",\"time\":" + jsonText(recorded.time);
    j += ",\"game_version\":" + jsonText(recorded.gameVersion);
    return j + "}";
}

VerifyResult verifyReplay(const std::string& fileBytes) {
    VerifyResult result;
    std::string error;
    const std::optional<ReplayFile> replay = parseReplay(fileBytes, &error);
    if (!replay) {
        result.status = VerifyResult::Status::Invalid;
        result.error = "not a usable replay: " + error;
        return result;
    }
    // Filled before the start check, so an Unreachable result can still report the file's player
    // and time.
    result.recorded = summarize(*replay);
    // Nothing in the file is trusted that was not computed here: the start it
    // claims must be one the game can reach, or its score means nothing.
    if (auto why = unreachableStart(replay->start)) {
        result.status = VerifyResult::Status::Unreachable;
        result.error = "the replay's start state cannot come from a real game: " + *why;
        return result;
    }
    try {
        HeadlessGame headless;
        Game& game = headless.game;
        ReplayPlayback playback(game, headless.random, *replay);
        game.hooks = &playback;
        // The loop runs until step() returns false, moving the headless clock on by 0.001 after
        // each step.
        playback.startGame();
        while (playback.step()) headless.platform.clock += 0.001;
        result.ticks = playback.ticks();
        // A finished game reports the figures the playback took at its end; a recording that stops
        // early reports the game's state as it stands.
        if (playback.gameEnded()) {
            result.score = playback.score();
            result.sheep = playback.sheep();
            result.graze = playback.graze();
        } else {
            result.score = game.finalScore();
            result.sheep = game.sheepCount;
            result.graze = game.grazeCount;
        }
        result.firstMismatchTick = playback.firstMismatchTick();
        // Counts as the same only if the game ended and all four figures match the file.
        const bool same = playback.gameEnded() && result.score == replay->score && result.sheep == replay->sheep &&
                          result.graze == replay->graze && result.ticks == replay->ticks;
        // A differing result without an earlier digest mismatch is placed at the last tick played;
        // e.g. 5000 ticks played of 6000 recorded gives 5000.
        if (!same && result.firstMismatchTick < 0) result.firstMismatchTick = result.ticks;
    } catch (const std::exception& e) {
        result.status = VerifyResult::Status::Invalid;
        result.error = std::string("the replay could not be played: ") + e.what();
        return result;
    } catch (const ProgramEnd&) {
        result.status = VerifyResult::Status::Invalid;
        result.error = "the replay's events end the program";
        return result;
    }
    // Decided from firstMismatchTick alone, which the step above has set for every difference.
    result.status = result.firstMismatchTick < 0 ? VerifyResult::Status::Reproduced : VerifyResult::Status::Mismatch;
    return result;
}

}  // namespace vorla
