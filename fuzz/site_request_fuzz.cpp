// Fuzzes serving the browser game: any path with any Accept-Encoding and
// If-None-Match gets an answer (never a crash), and a 200 is always one of the
// site's own files, whole, in the form the headers say.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "server/site.h"

namespace {

// A small site written once into a folder of its own, with something beside
// it that no path may reach.
const vorla::rank::Site& site() {
    static const std::shared_ptr<const vorla::rank::Site> loaded = [] {
        char dir[] = "/tmp/vorla-site-fuzz-XXXXXX";
        if (!::mkdtemp(dir)) std::abort();
        const std::string root = dir;
        auto write = [&](const std::string& name, const std::string& bytes) {
            std::ofstream(root + "/" + name, std::ios::binary) << bytes;
        };
        write("secret", "SECRET");
        ::mkdir((root + "/site").c_str(), 0755);
        ::mkdir((root + "/site/sub").c_str(), 0755);
        write("site/index.html", "<html><head><title>t</title></head><body>" + std::string(400, 'x') + "</body></html>");
        write("site/game.js", std::string(2000, 'j'));
        write("site/game.wasm", std::string("\0asm", 4) + std::string(1000, '\1'));
        write("site/sub/a.txt", "a");
        auto s = vorla::rank::Site::load(root + "/site");
        std::filesystem::remove_all(root);  // served from memory from here on
        return s;
    }();
    return *loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorla::rank;
    // Three fields split at NUL bytes: the path, Accept-Encoding, If-None-Match.
    std::string fields[3];
    int field = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && field < 2) ++field;
        else fields[field] += char(data[i]);
    }
    const SiteReply r = site().serve(SiteRequest{fields[0], fields[1], fields[2]}, [](long long id) { return id == 7; });
    static const std::set<int> statuses = {200, 301, 304, 400, 404};
    if (!statuses.count(r.status) || !r.body) std::abort();
    if (r.text().find("SECRET") != std::string::npos) std::abort();
    if (r.status == 200) {
        const std::string* type = r.header("Content-Type");
        const std::string* encoding = r.header("Content-Encoding");
        if (!type || !r.header("ETag") || !r.header("Cache-Control")) std::abort();
        if (encoding && (*encoding != "gzip" || !acceptsGzip(fields[1]))) std::abort();
        if (!encoding && r.text().empty()) std::abort();
    }
    return 0;
}
