// The answers of vorla-rank's routes.
#include "server/service.h"

#include <cstring>

#include "server/pages.h"

namespace vorla::rank {

namespace {

// Each helper fills an Answer with no headers; only text appends a newline to the body, while json
// and html send it as given.
Answer text(int status, const std::string& body) { return Answer{status, "text/plain; charset=utf-8", body + "\n", {}}; }
Answer json(int status, const std::string& body) { return Answer{status, "application/json; charset=utf-8", body, {}}; }
Answer html(int status, const std::string& body) { return Answer{status, "text/html; charset=utf-8", body, {}}; }

// A whole number within [low, high], or `fallback` when absent; nullopt when malformed.
std::optional<int> boundedInt(const std::map<std::string, std::string>& q, const char* key, int fallback, int low,
                              int high) {
    // An absent or empty value yields `fallback` without any range check, so "limit=" gives
    // kBoardSize. Allowing only digits, at most nine of them, keeps std::stoi from throwing or
    // overflowing, and a sign or space counts as malformed. For example, "offset=100001" against a
    // high of kMaxOffset gives nullopt.
    auto it = q.find(key);
    if (it == q.end() || it->second.empty()) return fallback;
    const std::string& s = it->second;
    if (s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int n = std::stoi(s);
    if (n < low || n > high) return std::nullopt;
    return n;
}

}  // namespace

// Members are built in declaration order, so cache_ exists before writer_. The writer's callback
// clears the cached pages of a difficulty whenever it stores a game there.
RankService::RankService(Database& db, RankStore& store, long long rateLimit, VerifyJobs* jobs)
    : store_(store),
      rateLimit_(rateLimit),
      jobs_(jobs),
      cache_(store),
      writer_(db, store, rateLimit, [this](const std::string& difficulty) { cache_.invalidate(difficulty); }) {}

Answer RankService::submit(const std::string& target, const std::string& address, long long now) {
    const Verdict v = checkSubmission(target);
    // Malformed requests count against the limit too (a flood is a flood),
    // but without a limit they need no trip to the database.
    if (v.status == 200 || rateLimit_ > 0) {
        // A valid submission goes to the writer to be stored. A malformed one passes nullopt and
        // is only counted. A refusal answers 429 before any 400, even for a malformed request.
        const Stored s = writer_.submit(address, v.status == 200 ? std::optional<Submission>(v.submission) : std::nullopt, now);
        if (s == Stored::Refused) return text(429, "Too Many Requests");
    }
    if (v.status != 200) return text(v.status, v.reason);
    return text(200, "OK");
}

// Requests turned away before the allowRequest call, whether empty, unaccepted or lacking the
// magic, never reach the upload count.
Answer RankService::uploadReplay(const std::string& body, const std::string& address, long long now) {
    if (body.empty()) return json(400, "{\"status\":\"invalid\",\"error\":\"empty body\"}\n");
    if (!jobs_) return json(503, "{\"status\":\"unavailable\",\"error\":\"replays are not taken here\"}\n");
    // Not even the replay's magic: refused without a job.
    if (body.size() < 4 || std::memcmp(body.data(), "VRPL", 4) != 0)
        return json(400, "{\"status\":\"invalid\",\"error\":\"not a Vorla replay file\"}\n");
    // Uploads have a count of their own, so a game's submission and its
    // replay never crowd each other out.
    if (!store_.allowRequest("upload " + address, now, rateLimit_))
        return json(429, "{\"status\":\"refused\",\"error\":\"too many uploads; try again later\"}\n");
    // enqueue gives no id when too many jobs are waiting. workers_ is set only through setWorkers;
    // while it is null, the job is queued but nothing is woken here.
    const auto id = jobs_->enqueue(body, address, now);
    if (!id) return json(503, "{\"status\":\"busy\",\"error\":\"too many replays waiting; try again later\"}\n");
    if (workers_) workers_->wake();
    const std::string where = "/replays/jobs/" + std::to_string(*id);
    // The body and the Location header carry the same path; job 42 gives "/replays/jobs/42".
    Answer a = json(202, "{\"status\":\"queued\",\"job\":\"" + where + "\"}\n");
    a.headers.emplace_back("Location", where);
    return a;
}

Answer RankService::job(long long id) {
    // Without a job queue every id gets the same 404 as a Missing job.
    if (!jobs_) return json(404, "{\"status\":\"unknown\",\"error\":\"no such job\"}\n");
    const VerifyJobs::State s = jobs_->find(id);
    const std::string where = "\"job\":\"/replays/jobs/" + std::to_string(id) + "\"";
    switch (s.kind) {
        case VerifyJobs::State::Kind::Missing: return json(404, "{\"status\":\"unknown\",\"error\":\"no such job\"}\n");
        case VerifyJobs::State::Kind::Queued: return json(202, "{\"status\":\"queued\"," + where + "}\n");
        case VerifyJobs::State::Kind::Running: return json(202, "{\"status\":\"running\"," + where + "}\n");
        // A finished job sends the status and body stored with its outcome, unchanged.
        case VerifyJobs::State::Kind::Done: break;
    }
    return json(s.status, s.answer);
}

Answer RankService::board(const std::string& target) {
    const auto q = parseQuery(target);
    if (!q) return html(400, errorPage(400, "Malformed query."));
    BoardView view;
    // An empty difficulty value is checked as given here and gets a 400. scores instead falls back
    // to Normal for it.
    view.difficulty = q->count("difficulty") ? q->at("difficulty") : "Normal";
    view.character = q->count("character") ? q->at("character") : "";
    if (!isDifficulty(view.difficulty)) return html(400, errorPage(400, "Unknown difficulty."));
    if (!view.character.empty() && !isCharacter(view.character)) return html(400, errorPage(400, "Unknown heroine."));
    view.playable = playable_;
    // The key names the difficulty and the heroine, and invalidation goes by difficulty alone. The
    // builder captures view by reference, so the playable flag set above is part of the rendered
    // page.
    return html(200, cache_.page("page\n" + view.difficulty + "\n" + view.character, view.difficulty, [&] {
        view.entries = cache_.entries(view.difficulty, view.character, kBoardSize, 0);
        return leaderboardPage(view);
    }));
}

Answer RankService::scores(const std::string& target) {
    const auto q = parseQuery(target);
    if (!q) return json(400, "{\"error\":\"malformed query\"}\n");
    BoardView view;
    view.difficulty = q->count("difficulty") && !q->at("difficulty").empty() ? q->at("difficulty") : "Normal";
    view.character = q->count("character") ? q->at("character") : "";
    if (!isDifficulty(view.difficulty)) return json(400, "{\"error\":\"unknown difficulty\"}\n");
    if (!view.character.empty() && !isCharacter(view.character)) return json(400, "{\"error\":\"unknown character\"}\n");
    // Both bounds are read before either is checked, so a bad limit is reported ahead of a bad
    // offset.
    const auto limit = boundedInt(*q, "limit", kBoardSize, 1, kBoardSize);
    const auto offset = boundedInt(*q, "offset", 0, 0, kMaxOffset);
    if (!limit) return json(400, "{\"error\":\"limit must be 1-100\"}\n");
    if (!offset) return json(400, "{\"error\":\"offset must be 0-100000\"}\n");
    view.offset = *offset;
    // The key carries every parameter, separated by newlines. Hard with no heroine, limit 10 and
    // offset 20 gives "api\nHard\n\n10\n20". The "api" prefix keeps JSON entries apart from the
    // "page" keys of board.
    const std::string key = "api\n" + view.difficulty + "\n" + view.character + "\n" + std::to_string(*limit) + "\n" +
                            std::to_string(*offset);
    return json(200, cache_.page(key, view.difficulty, [&] {
        view.entries = cache_.entries(view.difficulty, view.character, *limit, *offset);
        return entriesJson(view);
    }));
}

}  // namespace vorla::rank
