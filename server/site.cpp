// Serving the browser game: the files, their types, gzip and cache headers.
#include "server/site.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "server/pages.h"

namespace vorla::rank {

namespace {

const std::string kEntryName = "index.html";
const std::string kWatchName = "watch.html";  // optional: the entry page serves /watch/ too
const std::string kForever = "public, max-age=31536000, immutable";
const std::string kRevalidate = "no-cache";

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(by, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

struct Kind {
    const char* extension;
    const char* type;
    bool compressible;  // false: the format is compressed already
};

const Kind kKinds[] = {
    {".html", "text/html; charset=utf-8", true},
    {".js", "text/javascript; charset=utf-8", true},
    {".mjs", "text/javascript; charset=utf-8", true},
    {".wasm", "application/wasm", true},
    {".data", "application/octet-stream", true},
    {".json", "application/json; charset=utf-8", true},
    {".map", "application/json; charset=utf-8", true},
    {".css", "text/css; charset=utf-8", true},
    {".txt", "text/plain; charset=utf-8", true},
    {".svg", "image/svg+xml", true},
    {".ico", "image/x-icon", true},
    {".ttf", "font/ttf", true},
    {".otf", "font/otf", true},
    {".png", "image/png", false},
    {".jpg", "image/jpeg", false},
    {".webp", "image/webp", false},
    {".ogg", "audio/ogg", false},
    {".mp3", "audio/mpeg", false},
    {".woff2", "font/woff2", false},
};

const Kind& kindOf(const std::string& name) {
    static const Kind unknown{"", "application/octet-stream", true};
    const std::string n = lower(name);
    for (const Kind& k : kKinds)
        if (endsWith(n, k.extension)) return k;
    return unknown;
}

// FNV-1a, 64 bits: names a build and its files for caching, nothing more.
std::string hashHex(const std::string& bytes) {
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", h);
    return out;
}

std::string gzipOf(const std::string& plain) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start");
    std::string out(deflateBound(&z, plain.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("zlib could not compress");
    return out;
}

// The bytes a gzip stream unpacks to, or nothing when it is damaged or would
// unpack to more than `limit` bytes.
std::optional<std::string> gunzip(const std::string& packed, size_t limit) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    char buf[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        if (out.size() > limit || (rc == Z_BUF_ERROR && z.avail_in == 0)) break;
    }
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

std::string readFile(const std::string& path, size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            throw std::runtime_error("cannot read " + path + ": " + std::strerror(e));
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
        if (out.size() > limit) {
            ::close(fd);
            throw std::runtime_error("the site is larger than " + std::to_string(kMaxSiteBytes >> 20) + " MB");
        }
    }
    ::close(fd);
    return out;
}

// Every regular file below `dir` by its "/"-separated relative name. Hidden
// names and symbolic links are left out: a link could lead anywhere on the
// machine, and a dotfile is an editor's or a tool's, not the site's.
void collect(const std::string& dir, const std::string& prefix, int depth,
             std::map<std::string, std::string>& out, size_t& total) {
    if (depth > 8) throw std::runtime_error("the site's folders nest too deep at " + dir);
    DIR* d = ::opendir(dir.c_str());
    if (!d) throw std::runtime_error("cannot open the site folder " + dir + ": " + std::strerror(errno));
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            collect(path, prefix + name + "/", depth + 1, out, total);
        } else if (S_ISREG(st.st_mode)) {
            if (out.size() >= kMaxSiteFiles)
                throw std::runtime_error("the site holds more than " + std::to_string(kMaxSiteFiles) + " files");
            std::string bytes = readFile(path, kMaxSiteBytes - total);
            total += bytes.size();
            out.emplace(prefix + name, std::move(bytes));
        }
    }
}

// The entry page with a <base> pointing at the build's folder, so that every
// relative address in it (the script, and through the script the module and
// its data) names the files of this very build, whether the page is at /play/
// or at /watch/<id>. It goes first in <head>: the first <base> of a document
// is the one that counts, so one the page writes itself changes nothing.
std::string pointAtBuild(const std::string& html, const std::string& folder) {
    const std::string l = lower(html);
    size_t at = 0;
    while ((at = l.find("<head", at)) != std::string::npos) {
        const char next = at + 5 < l.size() ? l[at + 5] : '\0';
        if (next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r') break;
        at += 5;
    }
    if (at == std::string::npos) throw std::runtime_error("the site's entry page has no <head>");
    const size_t close = l.find('>', at);
    if (close == std::string::npos) throw std::runtime_error("the site's entry page has no <head>");
    return html.substr(0, close + 1) + "<base href=\"" + folder + "\">" + html.substr(close + 1);
}

Site::File makeFile(const std::string& name, std::string bytes, const std::map<std::string, std::string>* all) {
    Site::File f;
    const Kind& k = kindOf(name);
    f.type = k.type;
    f.tag = hashHex(bytes);
    if (k.compressible && bytes.size() >= 256) {
        std::string packed;
        bool have = false;
        if (all) {
            // A build that compressed its files already saves us the work, once
            // we know the packed file really is this one.
            const auto pre = all->find(name + ".gz");
            if (pre != all->end()) {
                const auto unpacked = gunzip(pre->second, bytes.size());
                if (unpacked && *unpacked == bytes) {
                    packed = pre->second;
                    have = true;
                }
            }
        }
        if (!have) packed = gzipOf(bytes);
        if (packed.size() * 10 < bytes.size() * 9) f.gzip = std::make_shared<const std::string>(std::move(packed));
    }
    f.plain = std::make_shared<const std::string>(std::move(bytes));
    return f;
}

// Is `path` (below /play/) a name a file can have here? Refuses what could
// step out of the folder or mean two things: "..", ".", empty segments,
// backslashes, control bytes, hidden names and percent signs (a path arrives
// decoded, so a '%' left means it was encoded twice).
bool plainName(const std::string& path) {
    if (path.empty() || path.size() > 512) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '%' || c == ':') return false;
    for (const std::string& seg : split(path, '/'))
        if (seg.empty() || seg[0] == '.') return false;
    return true;
}

SiteReply notFound(const std::string& message) {
    SiteReply r;
    r.status = 404;
    r.headers = {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", kRevalidate}};
    r.body = std::make_shared<const std::string>(errorPage(404, message));
    return r;
}

SiteReply badRequest() {
    SiteReply r;
    r.status = 400;
    r.headers = {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", kRevalidate}};
    r.body = std::make_shared<const std::string>(errorPage(400, "Malformed path."));
    return r;
}

SiteReply redirect(const std::string& to) {
    SiteReply r;
    r.status = 301;
    r.headers = {{"Location", to}, {"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", kRevalidate}};
    r.body = std::make_shared<const std::string>("Moved to " + to + "\n");
    return r;
}

// Does If-None-Match name `tag` (a quoted entity tag)? Weak comparison, as
// a conditional GET wants.
bool matches(const std::string& ifNoneMatch, const std::string& tag) {
    for (std::string t : split(ifNoneMatch, ',')) {
        t = trim(t);
        if (t == "*") return true;
        if (t.rfind("W/", 0) == 0) t = t.substr(2);
        if (t == tag) return true;
    }
    return false;
}

}  // namespace

const std::string* SiteReply::header(const std::string& name) const {
    const std::string want = lower(name);
    for (const auto& [k, v] : headers)
        if (lower(k) == want) return &v;
    return nullptr;
}

const std::string& SiteReply::text() const {
    static const std::string none;
    return body ? *body : none;
}

bool acceptsGzip(const std::string& acceptEncoding) {
    // Quality values decide: "gzip;q=0" refuses it, "*" takes it unless gzip
    // is named, and identity wins a tie only when it is preferred outright.
    double gzip = -1, star = -1, identity = -1;
    for (const std::string& item : split(acceptEncoding, ',')) {
        const auto parts = split(item, ';');
        const std::string coding = lower(trim(parts[0]));
        double q = 1;
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string p = lower(trim(parts[i]));
            if (p.rfind("q=", 0) == 0) {
                char* end = nullptr;
                const std::string v = p.substr(2);
                q = std::strtod(v.c_str(), &end);
                if (v.empty() || *end || q < 0 || q > 1) q = 0;  // a malformed weight takes nothing
            }
        }
        if (coding == "gzip" || coding == "x-gzip") gzip = std::max(gzip, q);
        else if (coding == "*") star = std::max(star, q);
        else if (coding == "identity") identity = std::max(identity, q);
    }
    if (gzip < 0) gzip = star;
    if (gzip <= 0) return false;
    return identity <= gzip;
}

std::shared_ptr<const Site> Site::load(const std::string& dir) {
    std::map<std::string, std::string> raw;
    size_t total = 0;
    collect(dir, "", 0, raw, total);
    if (!raw.count(kEntryName)) throw std::runtime_error("the site folder " + dir + " has no " + kEntryName);

    std::shared_ptr<Site> site(new Site());
    // The build's name covers every file's name and bytes: any change makes a
    // new folder, so a cached file of an older build is never reused.
    std::string names;
    for (const auto& [name, bytes] : raw) names += name + '\n' + hashHex(bytes) + '\n';
    site->version_ = hashHex(names).substr(0, 12);
    const std::string folder = "/play/b" + site->version_ + "/";

    for (const auto& [name, bytes] : raw) {
        // NAME.gz beside NAME is NAME's packed form, not a file of its own.
        if (endsWith(name, ".gz") && raw.count(name.substr(0, name.size() - 3))) continue;
        // The entry pages are served rewritten (below), never as they lie.
        if (name == kEntryName || name == kWatchName) continue;
        site->files_.emplace(name, makeFile(name, bytes, &raw));
    }
    site->entry_ = makeFile(kEntryName, pointAtBuild(raw.at(kEntryName), folder), nullptr);
    site->watch_ = raw.count(kWatchName) ? makeFile(kWatchName, pointAtBuild(raw.at(kWatchName), folder), nullptr)
                                         : site->entry_;
    return site;
}

SiteReply Site::file(const File& f, bool forever, const SiteRequest& request) const {
    const bool gz = f.gzip && acceptsGzip(request.acceptEncoding);
    const std::string tag = "\"" + f.tag + (gz ? "-gz\"" : "\"");
    SiteReply r;
    r.headers = {{"Content-Type", f.type},
                 {"Cache-Control", forever ? kForever : kRevalidate},
                 {"ETag", tag},
                 {"Vary", "Accept-Encoding"},
                 {"X-Content-Type-Options", "nosniff"}};
    if (!request.ifNoneMatch.empty() && matches(request.ifNoneMatch, tag)) {
        r.status = 304;
        r.body = std::make_shared<const std::string>();
        return r;
    }
    r.status = 200;
    if (gz) r.headers.emplace_back("Content-Encoding", "gzip");
    r.body = gz ? f.gzip : f.plain;
    return r;
}

SiteReply Site::serve(const SiteRequest& request, const std::function<bool(long long)>& replayExists) const {
    const std::string& path = request.path;
    if (path == "/play") return redirect("/play/");
    if (path == "/play/" || path == "/play/" + kEntryName) return file(entry_, false, request);

    if (path.rfind("/watch/", 0) == 0) {
        const std::string id = path.substr(7);
        if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
            return notFound("No such replay.");
        if (!replayExists || !replayExists(std::stoll(id))) return notFound("No such replay.");
        return file(watch_, false, request);
    }

    if (path.rfind("/play/", 0) != 0) return notFound("Not here.");
    std::string rest = path.substr(6);
    if (!plainName(rest)) return badRequest();
    bool forever = false;
    const size_t slash = rest.find('/');
    if (rest[0] == 'b' && slash != std::string::npos && slash == 13 &&
        rest.find_first_not_of("0123456789abcdef", 1) == 13) {
        // A build's folder: only this build's, so a page of an older build
        // that is still open fails to load rather than mixing two builds.
        if (rest.compare(1, 12, version_) != 0) return notFound("That build of the game is no longer served; reload the page.");
        rest = rest.substr(14);
        forever = true;
    }
    // Even inside the build's folder the entry page is revalidated: it is the
    // one address a player may bookmark.
    if (rest == kEntryName) return file(entry_, false, request);
    const auto it = files_.find(rest);
    if (it == files_.end()) return notFound("Not here.");
    return file(it->second, forever, request);
}

}  // namespace vorla::rank
