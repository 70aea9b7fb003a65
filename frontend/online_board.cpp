/*
 * Runs the record screen's online pages: page 0 shows the player's own records, and pages 1 to 4
 * each list one difficulty's scores from the ranking host. A page change drops any pending request
 * and starts an asynchronous fetch through the game's web request factory. poll must be called
 * repeatedly; it finishes or times out the request and hands the answer to listArrived or
 * replayArrived, as waiting_ says. A downloaded replay is verified in a Check shared with a
 * background job and, once accepted, goes to the watch callback; draw rebuilds scorelabel's whole
 * text on each change.
 */
#include "frontend/online_board.h"

#include <algorithm>
#include <atomic>

#include "frontend/extra_texts.h"
#include "frontend/language.h"
#include "gameplay/game.h"
#include "records/json_reader.h"
#include "records/ranking.h"
#include "records/web_request.h"
#include "replay/format.h"
#include "replay/verifier.h"
#include "surface/text_encoding.h"

namespace vorla {

namespace {

// Indexed by page_ - 1, so pages 1 to 4 map to these names, which are sent to the server as they
// are.
const char* const kDifficulties[] = {"Easy", "Normal", "Hard", "Lunatic"};
constexpr int kPages = 5;
// The server takes no bigger replay, so no listed game has one.
constexpr size_t kMaxReplayBytes = 256 * 1024;
constexpr size_t kNameColumns = 22;
const char kMarker[] = "←";
// A tick the record screen's face has (GBK's square root sign).
const char kVerified[] = "√";

// "/replays/<1 to 18 digits>.vrp" and nothing else: the path is put after the
// ranking host, and a hostile list must not aim the game anywhere else.
bool replayPath(const std::string& p) {
    // "/replays/" and ".vrp" take 13 bytes, so a path must be longer to hold at least one digit:
    // "/replays/42.vrp" passes, "/replays/.vrp" and "/replays/4a.vrp" fail.
    const std::string head = "/replays/", tail = ".vrp";
    if (p.size() <= head.size() + tail.size() || p.compare(0, head.size(), head) != 0 ||
        p.compare(p.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string id = p.substr(head.size(), p.size() - head.size() - tail.size());
    return id.size() <= 18 && id.find_first_not_of("0123456789") == std::string::npos;
}

bool plainText(const std::string& s) {
    // Bytes from 0x80 up pass the loop below, since invalid UTF-8 has already been turned away;
    // control characters and DEL do not.
    if (s.empty() || !isValidUtf8(s)) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

size_t codePoints(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); the caller runs it only
    // on text plainText has accepted.
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Cut to fit its column, ending in … when cut; padded with spaces.
std::string fitColumns(const std::string& text, size_t columns) {
    std::string out;
    size_t used = 0;
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        const std::string ch = text.substr(i, len);
        const size_t w = displayColumns(ch);
        const bool last = i + len >= text.size();
        // One column is kept for the ellipsis unless this is the last character: "abcdef" in 4
        // columns keeps a, b, c, then d would fill the last column with more to follow, giving
        // "abc…"; "abcd" fits whole.
        if (used + w > columns - (last ? 0 : 1)) {
            out += "…";
            used += 1;
            break;
        }
        out += ch;
        used += w;
        i += len;
    }
    if (used < columns) out.append(columns - used, ' ');
    return out;
}

std::string rightAligned(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string onlineListUrl(const std::string& host, const std::string& difficulty) {
    return "http://" + host + "/api/scores?difficulty=" + percentEncode(difficulty) +
           "&limit=" + std::to_string(kOnlineBoardSize);
}

// Only a body that is not JSON or lacks a "scores" array fails as a whole; an entry with a
// missing, out-of-range or malformed field is skipped, and at most kOnlineBoardSize entries are
// kept.
std::optional<std::vector<OnlineEntry>> parseOnlineList(const std::string& body) {
    const auto v = parseJson(body);
    if (!v) return std::nullopt;
    const JsonValue* scores = v->get("scores");
    if (!scores || scores->type != JsonValue::Type::Array) return std::nullopt;
    std::vector<OnlineEntry> out;
    for (const JsonValue& s : scores->items) {
        if (out.size() >= size_t(kOnlineBoardSize)) break;
        OnlineEntry e;
        const JsonValue *rank = s.get("rank"), *name = s.get("name"), *score = s.get("score"), *sheep = s.get("sheep"),
                        *character = s.get("character"), *replay = s.get("replay");
        const auto r = rank ? rank->integer(1, 1'000'000'000'000LL) : std::nullopt;
        const auto n = name ? name->string() : std::nullopt;
        const auto sc = score ? score->integer(0, 999'999'999'999'999'999LL) : std::nullopt;
        const auto sh = sheep ? sheep->integer(0, 999'999'999'999'999'999LL) : std::nullopt;
        const auto c = character ? character->string() : std::nullopt;
        if (!r || !n || !sc || !sh || !c || !plainText(*n) || codePoints(*n) > 32 ||
            (*c != "Tavi" && *c != "Pelora"))
            continue;
        e.rank = *r;
        e.name = *n;
        e.score = *sc;
        e.sheep = *sh;
        e.character = *c;
        if (replay) {
            if (const auto p = replay->string(); p && replayPath(*p)) e.replay = *p;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// The job holds its own reference, so forget dropping check_ does not free it under the job; done
// is atomic and set after result is written, so seeing it true means the result is complete.
struct OnlineBoard::Check {
    std::string bytes;
    std::string difficulty;
    long long score = 0;
    VerifyResult result;
    std::atomic<bool> done{false};
};

OnlineBoard::OnlineBoard(Game& game, Watch watch, Background background)
    : game_(game), watch_(std::move(watch)), background_(std::move(background)) {
    heading_ = game_.form.Label15.Caption;
}

OnlineBoard::~OnlineBoard() { forget(); }

std::string OnlineBoard::difficulty() const { return page_ > 0 ? kDifficulties[page_ - 1] : ""; }

void OnlineBoard::forget() {
    // An answer for a page the player has left is of no use: dropped.
    if (request_) request_->abort();
    request_.reset();
    // A job already running keeps its Check, but its result is no longer looked at.
    check_.reset();
}

void OnlineBoard::open() {
    forget();
    page_ = 0;
    game_.form.Label15.Caption = tr(heading_);
}

bool OnlineBoard::keyDown(int Keycode) {
    if (Keycode == vk::Left || Keycode == vk::Right) {
        // Left and Right are always consumed and stop at pages 0 and 4 without wrapping.
        const int next = std::clamp(page_ + (Keycode == vk::Left ? -1 : 1), 0, kPages - 1);
        if (next != page_) showPage(next);
        return true;
    }
    if (page_ == 0) return false;
    if (Keycode == vk::Up || Keycode == vk::Down) {
        // While a replay downloads or is checked, the highlight stays on the
        // game it was asked for: that game's score is what it is checked against.
        if (!entries_.empty() && !waiting()) {
            highlight_ = std::clamp(highlight_ + (Keycode == vk::Up ? -1 : 1), 0, int(entries_.size()) - 1);
            status_.clear();
            draw();
        }
        return true;
    }
    if (Keycode == vk::Z) {
        download();
        return true;
    }
    // X and Esc leave the screen as they do from the first page.
    if (Keycode == vk::X) {
        open();
        // open puts the board back on page 0; returning false lets recordKey leave the screen as
        // well.
        return false;
    }
    return true;
}

void OnlineBoard::showPage(int page) {
    forget();
    page_ = page;
    status_.clear();
    if (page_ == 0) {
        // The player's own records, as the screen opened.
        game_.form.Label15.Caption = tr(heading_);
        game_.form.scorelabel.Caption = game_.records.caption();
        return;
    }
    game_.form.Label15.Caption = tr(texts::kOnlineTitle);
    entries_.clear();
    highlight_ = 0;
    loaded_ = false;
    fetchList();
    draw();
}

void OnlineBoard::fetchList() {
    // No factory, or one that returns null, is reported at once as a failed list.
    if (!game_.webRequestFactory || !(request_ = game_.webRequestFactory())) {
        listArrived(false, {});
        return;
    }
    waiting_ = Waiting::List;
    request_->Open("GET", onlineListUrl(rankingHost(), difficulty()), true);
    request_->send();
    sentAt_ = game_.platform.Elapsed();
}

void OnlineBoard::download() {
    // Downloads only from a loaded, non-empty list and only while waiting() is false.
    if (!loaded_ || entries_.empty() || waiting()) return;
    const OnlineEntry& e = entries_[size_t(highlight_)];
    if (e.replay.empty()) {
        status_ = tr(texts::kOnlineNoReplay);
    } else if (!game_.webRequestFactory || !(request_ = game_.webRequestFactory())) {
        status_ = tr(texts::kOnlineDownloadFailed);
    } else {
        waiting_ = Waiting::Replay;
        // The path has passed replayPath, so the URL stays on the ranking host.
        request_->Open("GET", "http://" + rankingHost() + e.replay, true);
        request_->send();
        sentAt_ = game_.platform.Elapsed();
        status_ = tr(texts::kOnlineDownloading);
    }
    draw();
}

void OnlineBoard::poll() {
    if (check_ && check_->done) replayChecked();
    if (!request_) return;
    if (request_->ReadyState() != 4) {
        // Still unfinished: keep waiting or, past kRankingTimeLimitSeconds, abort and report a
        // failure; forget leaves waiting_ alone, so the matching handler runs.
        if (game_.platform.Elapsed() - sentAt_ <= kRankingTimeLimitSeconds) return;
        forget();
        if (waiting_ == Waiting::List)
            listArrived(false, {});
        else
            replayArrived(false, {});
        return;
    }
    const bool ok = request_->succeeded();
    const std::string body = ok ? request_->responseText() : std::string();
    request_.reset();
    if (waiting_ == Waiting::List)
        listArrived(ok, body);
    else
        replayArrived(ok, body);
}

void OnlineBoard::listArrived(bool ok, const std::string& body) {
    loaded_ = true;
    const auto list = ok ? parseOnlineList(body) : std::nullopt;
    if (list) {
        entries_ = *list;
        status_.clear();
    } else {
        entries_.clear();
        status_ = tr(texts::kOnlineFailed);
    }
    draw();
}

void OnlineBoard::replayArrived(bool ok, const std::string& body) {
    // Empty or oversized bodies are failures; no listed replay can be bigger than kMaxReplayBytes.
    if (!ok || body.empty() || body.size() > kMaxReplayBytes) {
        status_ = tr(texts::kOnlineDownloadFailed);
        draw();
        return;
    }
    // Watched only when it plays back to its own recorded result, and that
    // result is the game the list shows. Playing it through takes a moment
    // (a long game, longer): it runs in the background.
    auto check = std::make_shared<Check>();
    check->bytes = body;
    check->difficulty = difficulty();
    // The highlight cannot move while waiting, so this is the score of the game that was asked
    // for.
    check->score = entries_[size_t(highlight_)].score;
    check_ = check;
    status_ = tr(texts::kOnlineChecking);
    draw();
    auto job = [check] {
        check->result = verifyReplay(check->bytes);
        check->done = true;
    };
    // background_ may run the job elsewhere, and poll then finds it done later; without it the job
    // runs here and the check below handles it at once.
    if (background_)
        background_(job);
    else
        job();
    if (check_ && check_->done) replayChecked();
}

void OnlineBoard::replayChecked() {
    // Moving out of check_ leaves it null, so poll cannot handle the same check twice.
    const std::shared_ptr<Check> check = std::move(check_);
    const VerifyResult& v = check->result;
    // Rejected unless the replay reproduces its own recorded result and that result has the listed
    // score on this page's difficulty.
    if (v.status != VerifyResult::Status::Reproduced || v.recorded.score != check->score ||
        v.recorded.difficulty != check->difficulty) {
        status_ = tr(texts::kOnlineReplayRejected);
        draw();
        return;
    }
    status_.clear();
    const int page = page_;
    const int highlight = highlight_;
    // watch_ says whether playback started; its closure, run afterwards, restores page, highlight
    // and the online heading and redraws from entries_ without fetching again.
    const bool started = watch_ && watch_(check->bytes, [this, page, highlight] {
        // Back from the game-over screen to the same board and game.
        game_.showactivity(game_.form.recordbox);
        page_ = page;
        highlight_ = highlight;
        loaded_ = true;
        game_.form.Label15.Caption = tr(texts::kOnlineTitle);
        draw();
    });
    if (!started) {
        status_ = tr(texts::kOnlineReplayRejected);
        draw();
    }
}

std::string OnlineBoard::summary() const {
    if (page_ == 0) return "own";
    std::string s = difficulty() + " " + (loaded_ ? std::to_string(entries_.size()) : std::string("loading")) + " " +
                    std::to_string(highlight_);
    if (!status_.empty()) s += " " + status_;
    return s;
}

void OnlineBoard::draw() {
    std::string text = std::string("← ") + difficulty() + " →\r\n" + tr(texts::kOnlineHeader);
    if (!loaded_) {
        text += "\r\n" + tr(texts::kOnlineLoading);
    } else if (entries_.empty() && status_.empty()) {
        text += "\r\n" + tr(texts::kOnlineEmpty);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const OnlineEntry& e = entries_[i];
        // Rank right-aligned in 4, name in 22 columns, score in 9, sheep in 5, character in 7,
        // then the tick when a replay path was given and the marker on the highlighted row.
        text += "\r\n" + rightAligned(std::to_string(e.rank), 4) + " " + fitColumns(e.name, kNameColumns) +
                rightAligned(std::to_string(e.score), 9) + rightAligned(std::to_string(e.sheep), 5) + "  " +
                fitColumns(e.character, 7) + " " + (e.replay.empty() ? " " : kVerified);
        if (int(i) == highlight_) text += kMarker;
    }
    if (!status_.empty()) text += "\r\n" + status_;
    text += "\r\n" + tr(texts::kOnlineHint);
    game_.form.scorelabel.Caption = text;
}

}  // namespace vorla
