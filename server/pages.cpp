// Server-rendered pages: plain HTML and a little CSS, nothing to load.
#include "server/pages.h"

#include <ctime>

#include "records/ranking.h"

namespace vorla::rank {

// Replaces the five characters that HTML gives meaning to and copies every other byte unchanged,
// so UTF-8 passes through. Because both quote kinds are escaped, the result is fit for attribute
// values as well as text, as in the player links below.
std::string htmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string jsonString(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    // The loop reads bytes as unsigned char so that bytes of 0x80 and above are not taken as
    // negative values below 0x20; UTF-8 therefore passes through unescaped.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            // <, > and & escaped too, so the JSON is safe inside a page as well.
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Uses gmtime_r rather than local time, so every server prints the same text for the same instant.
// The pattern gives 16 characters, well within the buffer; 0 gives "1970-01-01 00:00".
std::string formatDate(long long unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

namespace {

// The tabs in the order shown. A tab is marked "on" when its text equals the board's difficulty.
const char* const kDifficulties[] = {"Easy", "Normal", "Hard", "Lunatic"};

// Opens the document and main with inline styles; kFoot must follow to close them. Only the title
// is escaped here, and the rest is fixed text.
std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + htmlEscape(title) + "</title><style>"
           "body{margin:0;background:#10131c;color:#e8e8f0;"
           "font-family:\"Noto Sans CJK SC\",\"WenQuanYi Zen Hei\",\"AR PL UMing CN\",\"PingFang SC\","
           "\"Microsoft YaHei\",\"DejaVu Sans\",sans-serif}"
           "main{max-width:860px;margin:0 auto;padding:16px}"
           "h1{font-size:26px;margin:8px 0 14px}a{color:#9cc8ff}"
           "nav{display:flex;flex-wrap:wrap;gap:6px;margin:6px 0}"
           "nav a{padding:6px 14px;border-radius:6px;background:#1e2433;text-decoration:none}"
           "nav a.on{background:#3d5a99;color:#fff;font-weight:bold}"
           "table{width:100%;border-collapse:collapse;margin-top:12px}"
           "th,td{padding:6px 8px;text-align:left;border-bottom:1px solid #2a3142}"
           "th{color:#aab}.num{text-align:right;font-variant-numeric:tabular-nums}"
           "td.mark{color:#6fdc8c;font-weight:bold}.empty{color:#889;margin-top:18px}"
           "a.watch{text-decoration:none;padding:0 4px}"
           "a.play{display:inline-block;margin:0 0 10px;padding:8px 18px;border-radius:6px;background:#3d7a4f;"
           "color:#fff;font-weight:bold;text-decoration:none}"
           "</style></head><body><main>\n";
}

const char kFoot[] = "</main></body></html>\n";

// Builds the href for one board, with the & already written as &amp; so the result goes into HTML
// as it is. An empty character leaves that parameter out: ("Hard", "") gives /?difficulty=Hard and
// ("Hard", "Tavi") gives /?difficulty=Hard&amp;character=Tavi.
std::string boardLink(const std::string& difficulty, const std::string& character) {
    std::string url = "/?difficulty=" + difficulty;
    if (!character.empty()) url += "&amp;character=" + character;
    return url;
}

// Ranks count up from firstRank in the order of list, so the caller must pass the entries already
// in board order. withDifficulty adds the difficulty column, and playable adds the in-browser
// watch link.
std::string rows(const std::vector<Entry>& list, int firstRank, bool withDifficulty, bool playable) {
    std::string out = "<table><thead><tr><th class=\"num\">#</th><th>Name</th><th class=\"num\">Score</th>"
                      "<th class=\"num\">Sheep</th>";
    if (withDifficulty) out += "<th>Difficulty</th>";
    out += "<th>Heroine</th><th>Date (UTC)</th><th>Verified</th></tr></thead><tbody>\n";
    int rank = firstRank;
    for (const Entry& e : list) {
        // The name is percent-encoded for the URL path and then HTML-escaped for the attribute,
        // while the visible text is only HTML-escaped.
        out += "<tr data-score=\"" + std::to_string(e.score) + "\" data-verified=\"" + (e.verified ? "1" : "0") +
               "\"><td class=\"num\">" + std::to_string(rank++) + "</td><td class=\"name\"><a href=\"/player/" +
               htmlEscape(percentEncode(e.name)) + "\">" + htmlEscape(e.name) + "</a></td><td class=\"num score\">" +
               std::to_string(e.score) + "</td><td class=\"num\">" + std::to_string(e.sheep) + "</td>";
        if (withDifficulty) out += "<td>" + htmlEscape(e.difficulty) + "</td>";
        out += "<td>" + htmlEscape(e.character) + "</td><td>" + formatDate(e.receivedAt) + "</td>";
        // There are three cases. A verified game with a nonzero replayId gets a download link,
        // plus a watch link when playable. A verified game without one gets a bare check mark. An
        // unverified game gets an empty cell, so every row keeps the same columns.
        if (e.verified && e.replayId)
            out += "<td class=\"mark\"><a href=\"/replays/" + std::to_string(e.replayId) +
                   ".vrp\" title=\"Verified by its replay: download it and watch it with vorla --replay\">&#10003; replay</a>" +
                   (playable ? " <a class=\"watch\" href=\"/watch/" + std::to_string(e.replayId) +
                                   "\" title=\"Watch this game in the browser\">&#9654;</a>"
                             : std::string()) +
                   "</td>";
        else if (e.verified)
            out += "<td class=\"mark\">&#10003;</td>";
        else
            out += "<td class=\"mark\"></td>";
        out += "</tr>\n";
    }
    return out + "</tbody></table>\n";
}

}  // namespace

// Each difficulty tab keeps the chosen heroine and each heroine tab keeps the chosen difficulty.
// Rows are numbered from offset + 1, so an offset of 100 numbers the first row 101.
std::string leaderboardPage(const BoardView& v) {
    std::string out = head("Vorla ranking — " + v.difficulty) + "<h1>Vorla ranking</h1>\n";
    if (v.playable) out += "<a class=\"play\" href=\"/play/\">Play Vorla in the browser</a>\n";
    out += "<nav class=\"tabs\">";
    for (const char* d : kDifficulties)
        out += std::string("<a href=\"") + boardLink(d, v.character) + "\"" + (v.difficulty == d ? " class=\"on\"" : "") +
               ">" + d + "</a>";
    out += "</nav>\n<nav class=\"heroines\">";
    // The empty string stands for both heroines: boardLink leaves character out for it, and it is
    // marked "on" when no heroine is chosen.
    for (const char* c : {"", "Tavi", "Pelora"})
        out += std::string("<a href=\"") + boardLink(v.difficulty, c) + "\"" + (v.character == c ? " class=\"on\"" : "") +
               ">" + (*c ? c : "Both heroines") + "</a>";
    out += "</nav>\n";
    if (v.entries.empty())
        out += "<p class=\"empty\">No games on this board yet.</p>\n";
    else
        out += rows(v.entries, v.offset + 1, false, v.playable);
    out += "<p class=\"meaning\">&#10003; means the game was played again from its replay, from a start a real run can "
           "reach and with its recorded key presses, and reached the submitted score. It does not prove a person "
           "played it: a tool-assisted game with legal inputs is still a legal game.</p>\n";
    return out + kFoot;
}

// Ranks here start at 1 and only number the player's games in the order given, not their place on
// a board. The difficulty column is always on.
std::string playerPage(const std::string& name, const std::vector<Entry>& games, bool playable) {
    std::string out = head("Vorla ranking — " + name) + "<h1>" + htmlEscape(name) +
                      "</h1>\n<nav><a href=\"/\">Back to the ranking</a></nav>\n";
    if (games.empty())
        out += "<p class=\"empty\">No games from this player.</p>\n";
    else
        out += rows(games, 1, true, playable);
    return out + kFoot;
}

// The status number serves as both the title and the heading; only the message is escaped.
std::string errorPage(int status, const std::string& message) {
    return head("Vorla ranking — " + std::to_string(status)) + "<h1>" + std::to_string(status) + "</h1><p>" +
           htmlEscape(message) + "</p><nav><a href=\"/\">Back to the ranking</a></nav>\n" + kFoot;
}

// Numbers ranks from offset + 1 like leaderboardPage, and writes an empty character as null. Each
// replay is its download path, or null when replayId is 0. A comma precedes every entry but the
// first, so no entries gives "scores":[].
std::string entriesJson(const BoardView& v) {
    std::string out = "{\"difficulty\":" + jsonString(v.difficulty) + ",\"character\":" +
                      (v.character.empty() ? std::string("null") : jsonString(v.character)) +
                      ",\"offset\":" + std::to_string(v.offset) + ",\"scores\":[";
    int rank = v.offset + 1;
    bool first = true;
    for (const Entry& e : v.entries) {
        if (!first) out += ',';
        first = false;
        out += "{\"rank\":" + std::to_string(rank++) + ",\"id\":" + std::to_string(e.id) +
               ",\"name\":" + jsonString(e.name) + ",\"score\":" + std::to_string(e.score) +
               ",\"sheep\":" + std::to_string(e.sheep) + ",\"difficulty\":" + jsonString(e.difficulty) +
               ",\"character\":" + jsonString(e.character) + ",\"time\":" + jsonString(e.clientTime) +
               ",\"received\":" + jsonString(formatDate(e.receivedAt)) +
               ",\"verified\":" + (e.verified ? "true" : "false") + ",\"replay\":" +
               (e.replayId ? jsonString("/replays/" + std::to_string(e.replayId) + ".vrp") : std::string("null")) + "}";
    }
    return out + "]}\n";
}

}  // namespace vorla::rank
