// The parts of the HTTP layer that handlers see: requests, responses, routes.
#include <cctype>

#include "server/http.h"

namespace vorla::rank {

namespace {

bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

const std::string* Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameNoCase(key, name)) return &value;
    return nullptr;
}

void Routes::get(const std::string& pattern, Handler handler, Lane lane) {
    routes_.push_back({"GET", std::regex(pattern), std::move(handler), lane});
}

void Routes::post(const std::string& pattern, Handler handler, Lane lane) {
    routes_.push_back({"POST", std::regex(pattern), std::move(handler), lane});
}

Routes::Found Routes::find(const std::string& method, const std::string& path) const {
    Found found;
    // No route of ours names a path this long, and matching one against the
    // patterns costs the matcher a level of recursion a character, on the
    // loop every connection shares: it is simply not found.
    if (path.size() > kMaxRoutedPath) return found;
    const std::string& wanted = method == "HEAD" ? std::string("GET") : method;
    for (const Route& r : routes_) {
        std::smatch m;
        if (!std::regex_match(path, m, r.pattern)) continue;
        if (r.method != wanted) {
            found.status = 405;
            continue;
        }
        found.handler = &r.handler;
        found.lane = r.lane;
        found.status = 200;
        for (const auto& sub : m) found.matches.push_back(sub.str());
        return found;
    }
    return found;
}

std::string decodePath(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && hex(path[i + 1]) >= 0 && hex(path[i + 2]) >= 0) {
            out += char(hex(path[i + 1]) * 16 + hex(path[i + 2]));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

}  // namespace vorla::rank
