// The browser game, served from memory: GET /play/ and /watch/<id>.
//
// The whole site folder is read once at start-up, so a rebuild under a
// running server never mixes files of two builds: the server keeps handing
// out the build it loaded until it restarts. Every file but the entry page is
// also reachable under a folder named after the build (/play/b<hash>/...)
// and cached for good there; the entry page is revalidated on every visit
// and points at that folder, so after an upgrade a browser fetches the new
// entry page and with it only files of the new build.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorla::rank {

// What serving needs from a request. `path` is the request path without its
// query, as the transport decoded it (a raw one is refused the same way).
struct SiteRequest {
    std::string path;
    std::string acceptEncoding;  // the Accept-Encoding header, "" when absent
    std::string ifNoneMatch;     // the If-None-Match header, "" when absent
};

struct SiteReply {
    int status = 404;
    std::vector<std::pair<std::string, std::string>> headers;
    std::shared_ptr<const std::string> body;  // shared with the loaded site: no copy per request

    const std::string* header(const std::string& name) const;
    const std::string& text() const;
};

// Limits on what a site folder may hold; a folder past them is refused at
// start rather than eating the server's memory.
inline constexpr size_t kMaxSiteFiles = 2000;
inline constexpr size_t kMaxSiteBytes = 256u * 1024 * 1024;

class Site {
public:
    // Reads every regular file under `dir` (symbolic links and hidden names
    // are left out) and gzips what is worth it; a NAME.gz beside NAME is used
    // as its compressed form when it unpacks to exactly NAME. Throws
    // std::runtime_error naming the problem when the folder is missing, has
    // no index.html, or is too large.
    static std::shared_ptr<const Site> load(const std::string& dir);

    // The build's hash, as it appears in the versioned folder's name.
    const std::string& version() const { return version_; }
    size_t fileCount() const { return files_.size(); }

    // Answers a GET (or HEAD) for /play, /play/... or /watch/...; anything
    // else is 404. `replayExists(id)` says whether /watch/<id> has a verified
    // replay to show.
    SiteReply serve(const SiteRequest& request, const std::function<bool(long long)>& replayExists) const;

    struct File {
        std::string type;                          // Content-Type
        std::shared_ptr<const std::string> plain;  // the bytes
        std::shared_ptr<const std::string> gzip;   // null: not worth compressing
        std::string tag;                           // hash of the bytes, for the ETag
    };

private:
    Site() = default;
    SiteReply file(const File& f, bool forever, const SiteRequest& request) const;

    std::map<std::string, File> files_;  // by path below the folder, "/"-separated
    File entry_, watch_;                 // the entry pages, pointed at the build's folder
    std::string version_;
};

// Which of the site's encodings an Accept-Encoding header takes: true for
// gzip, false for the plain bytes.
bool acceptsGzip(const std::string& acceptEncoding);

}  // namespace vorla::rank
