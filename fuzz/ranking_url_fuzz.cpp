// The ranking URL on any entry: one plain http URL to the host, with nothing
// outside the characters a URL may hold, each value decoding back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "records/md5.h"
#include "records/ranking.h"

namespace {

std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // The input is the entry's fields separated by 0xFF bytes.
    std::vector<std::string> f(5);
    size_t k = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && k + 1 < f.size()) ++k;
        else f[k] += char(data[i]);
    }
    vorla::RankingEntry e{f[0], f[1], f[2], f[3], f[4], int(size)};
    vorla::md5 engine;
    const std::string prefix = "http://127.0.0.1:8080/index.php?game=vorla&mode=get&name=";
    const std::string url = vorla::rankingUrl(engine, "127.0.0.1:8080", e);
    if (url.compare(0, prefix.size(), prefix) != 0) std::abort();
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F || c == '#' || c == '\\') std::abort();
    // The values come back in order and whole.
    const std::vector<std::string> keys = {"name", "score", "time", "salt", "difficulty", "character", "sheep"};
    const std::vector<std::string> values = {f[0], f[1], f[2], "", f[3], f[4], std::to_string(size)};
    const std::string query = url.substr(url.find('?') + 1);
    size_t at = query.find("&name=");
    for (size_t i = 0; i < keys.size(); ++i) {
        if (at == std::string::npos || query.compare(at + 1, keys[i].size() + 1, keys[i] + "=") != 0) std::abort();
        const size_t start = at + keys[i].size() + 2;
        const size_t end = query.find('&', start);
        const std::string value = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (keys[i] != "salt" && percentDecode(value) != values[i]) std::abort();
        at = end;
    }
    if (at != std::string::npos) std::abort();
    return 0;
}
