/*
 * Wraps another GameHooks, passes each overridden hook on to it, and adds a background query for
 * where the game stands on its board. gameKept saves the game's time, and rankingAccepted sends
 * placeUrl's GET with that time and the difficulty caption. The game thread calls poll: it drops a
 * request that is past the time limit, and when a finished request got a 2xx answer it parses the
 * answer with parsePlace and shows worldRankText in a label added to the game-over box.
 * gameStarting and gameEnding call forget first, so an old answer never lands on a new game's
 * screen.
 */
#include "records/world_rank.h"

#include <algorithm>

#include "frontend/extra_texts.h"
#include "frontend/language.h"
#include "gameplay/game.h"
#include "records/json_reader.h"
#include "records/ranking.h"
#include "records/web_request.h"
#include "surface/layout.h"

namespace vorla {

namespace {
// More games than any board will hold, and still exact in a long long.
constexpr long long kMaxBoard = 1'000'000'000'000LL;

}  // namespace

std::string placeUrl(const std::string& host, const std::string& difficulty, const std::string& name,
                     const std::string& score, const std::string& time) {
    return "http://" + host + "/api/place?difficulty=" + percentEncode(difficulty) + "&name=" + percentEncode(name) +
           "&score=" + percentEncode(score) + "&time=" + percentEncode(time);
}

std::optional<BoardPlace> parsePlace(const std::string& body, const std::string& difficulty) {
    const auto v = parseJson(body);
    if (!v) return std::nullopt;
    const JsonValue* d = v->get("difficulty");
    const JsonValue* place = v->get("place");
    const JsonValue* total = v->get("total");
    if (!d || d->string() != difficulty || !place || !total) return std::nullopt;
    // The total is bounded first and then bounds the place, so {"place":5,"total":3} is refused
    // while {"place":3,"total":5} gives BoardPlace{3, 5}.
    const auto t = total->integer(1, kMaxBoard);
    if (!t) return std::nullopt;
    const auto p = place->integer(1, *t);
    if (!p) return std::nullopt;
    return BoardPlace{*p, *t};
}

std::string worldRankText(const BoardPlace& p) {
    return trf(texts::kWorldRank, {std::to_string(p.place), std::to_string(p.total)});
}

WorldRank::WorldRank(Game& game, GameHooks& inner) : game_(game), inner_(inner) {
    // Below the upload status, where the designed screen has nothing.
    line_.Move(2400, 5280, 5400, 375);
    line_.font = layout::parseFont("SimSun 12 b");
    line_.ForeColor = 33023;
    line_.Alignment = 2;
    line_.Visible = false;
    game_.form.gameoverbox.add(&line_, true);
}

// The box holds the label by address, so the label is taken out of its children before the label
// is destroyed.
WorldRank::~WorldRank() {
    auto& kids = game_.form.gameoverbox.children;
    kids.erase(std::remove(kids.begin(), kids.end(), static_cast<Control*>(&line_)), kids.end());
}

void WorldRank::forget() {
    // An answer still on its way belongs to the game that is over; it is
    // dropped, not shown on a later game's screen.
    if (request_) request_->abort();
    request_.reset();
    line_.Caption.clear();
    line_.Visible = false;
}

void WorldRank::gameStarting(Game& g) {
    forget();
    inner_.gameStarting(g);
}

bool WorldRank::gameEnding(Game& g) {
    forget();
    return inner_.gameEnding(g);
}

void WorldRank::gameKept(Game& g, const std::string& ledgerLine, const std::string& time) {
    time_ = time;
    inner_.gameKept(g, ledgerLine, time);
}

void WorldRank::rankingAccepted(Game& g) {
    inner_.rankingAccepted(g);
    // With no factory, or a factory that yields no request, nothing is sent and the screen stays
    // as it was.
    if (!g.webRequestFactory) return;
    request_ = g.webRequestFactory();
    if (!request_) return;
    // The game as the ranking request named it.
    difficulty_ = g.form.Rank_showdiff[g.difficulty].Caption;
    request_->Open("GET", placeUrl(rankingHost(), difficulty_, g.playerName, g.form.showscore.Caption, time_), true);
    request_->send();
    sentAt_ = g.platform.Elapsed();
}

void WorldRank::poll() {
    if (!request_) return;
    if (request_->ReadyState() != 4) {
        if (game_.platform.Elapsed() - sentAt_ > kRankingTimeLimitSeconds) forget();
        return;
    }
    const bool ok = request_->succeeded();
    // The body is read before reset, because reset destroys the request object.
    const std::string body = ok ? request_->responseText() : std::string();
    request_.reset();
    if (!ok) return;
    if (const auto p = parsePlace(body, difficulty_)) {
        line_.Caption = worldRankText(*p);
        line_.Visible = true;
    }
}

}  // namespace vorla
