// Serving the browser game, as a function of path and headers: types, gzip,
// caching across an upgrade, the watch page, and paths that try to step out.
#include "server/site.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>


#include "support/fakes.h"

namespace vorla::rank {
namespace {

std::string gunzip(const std::string& packed) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

const std::string kIndex =
    "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head>\n<meta charset=\"utf-8\"><title>Vorla</title></head>\n"
    "<body><canvas id=\"canvas\"></canvas><script src=\"vorla.js\"></script></body></html>\n";

// A build as the web build lays it out, large enough to be worth gzipping.
struct Build {
    test::TempDir dir;
    std::string js, wasm, data;
    explicit Build(const std::string& flavour = "one") {
        for (int i = 0; i < 400; ++i) js += "function f" + std::to_string(i) + "() { return '" + flavour + "'; }\n";
        wasm = std::string("\0asm\1\0\0\0", 8);
        for (int i = 0; i < 3000; ++i) wasm += char(i % 7);
        for (int i = 0; i < 5000; ++i) data += char((i * 7919) >> 3);
        dir.write("index.html", kIndex);
        dir.write("vorla.js", js);
        dir.write("vorla.wasm", wasm);
        dir.write("vorla.data", data);
    }
    std::shared_ptr<const Site> load() const { return Site::load(dir.path()); }
};

bool noReplays(long long) { return false; }

SiteReply get(const Site& site, const std::string& path, const std::string& acceptEncoding = "",
              const std::string& ifNoneMatch = "", const std::function<bool(long long)>& replays = noReplays) {
    return site.serve(SiteRequest{path, acceptEncoding, ifNoneMatch}, replays);
}

std::string header(const SiteReply& r, const std::string& name) {
    const std::string* v = r.header(name);
    return v ? *v : "(none)";
}

// What a browser ends up with: the body, unpacked when it came gzipped.
std::string content(const SiteReply& r) {
    return header(r, "Content-Encoding") == "gzip" ? gunzip(r.text()) : r.text();
}

TEST(Site, EachFileHasItsTypeAndItsBytes) {
    Build b;
    const auto site = b.load();
    const std::string folder = "/play/b" + site->version() + "/";
    struct Case {
        std::string path, type, bytes;
    };
    for (const Case& c : std::vector<Case>{{folder + "vorla.js", "text/javascript; charset=utf-8", b.js},
                                           {folder + "vorla.wasm", "application/wasm", b.wasm},
                                           {folder + "vorla.data", "application/octet-stream", b.data},
                                           {"/play/vorla.wasm", "application/wasm", b.wasm}}) {
        for (const char* encoding : {"", "gzip, deflate, br"}) {
            SCOPED_TRACE(c.path + " with Accept-Encoding: " + encoding);
            const SiteReply r = get(*site, c.path, encoding);
            ASSERT_EQ(r.status, 200);
            EXPECT_EQ(header(r, "Content-Type"), c.type);
            EXPECT_EQ(header(r, "Vary"), "Accept-Encoding");
            EXPECT_EQ(header(r, "X-Content-Type-Options"), "nosniff");
            EXPECT_EQ(content(r), c.bytes);
        }
    }
}

TEST(Site, GzipOnlyWhenTheBrowserTakesIt) {
    Build b;
    const auto site = b.load();
    struct Case {
        const char* acceptEncoding;
        bool gzip;
    };
    for (const Case& c : std::vector<Case>{{"", false},
                                           {"gzip", true},
                                           {"gzip, deflate, br", true},
                                           {"GZIP", true},
                                           {"x-gzip", true},
                                           {"br, deflate", false},
                                           {"gzip;q=0", false},
                                           {"gzip; q=0.000", false},
                                           {"gzip;q=0.5, identity;q=1", false},
                                           {"gzip;q=1, identity;q=0.5", true},
                                           {"*", true},
                                           {"*, gzip;q=0", false},
                                           {"gzip;q=banana", false},
                                           {"gzip;q=7", false},
                                           {"identity", false},
                                           {",,;;gzip", false}}) {
        SCOPED_TRACE(c.acceptEncoding);
        EXPECT_EQ(acceptsGzip(c.acceptEncoding), c.gzip);
        const SiteReply r = get(*site, "/play/vorla.js", c.acceptEncoding);
        EXPECT_EQ(header(r, "Content-Encoding"), c.gzip ? "gzip" : "(none)");
        EXPECT_EQ(content(r), b.js);
    }
    // The packed and the plain form are different entities: each has its own tag.
    EXPECT_NE(header(get(*site, "/play/vorla.js", "gzip"), "ETag"), header(get(*site, "/play/vorla.js"), "ETag"));
    // Small files and formats that are compressed already go out as they are.
    b.dir.write("tiny.js", "var a;");
    b.dir.write("shot.png", std::string(4000, 'p'));
    const auto again = b.load();
    EXPECT_EQ(header(get(*again, "/play/tiny.js", "gzip"), "Content-Encoding"), "(none)");
    EXPECT_EQ(header(get(*again, "/play/shot.png", "gzip"), "Content-Encoding"), "(none)");
    EXPECT_EQ(header(get(*again, "/play/shot.png"), "Content-Type"), "image/png");
}

TEST(Site, TheEntryPageRevalidatesAndNamesTheBuildsFolder) {
    Build b;
    const auto site = b.load();
    const SiteReply page = get(*site, "/play/", "gzip");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(header(page, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(header(page, "Cache-Control"), "no-cache");
    const std::string html = content(page);
    EXPECT_NE(html.find("<head><base href=\"/play/b" + site->version() + "/\">\n<meta charset"), std::string::npos)
        << html;
    // A page that writes a <base> of its own (for /watch/, say) keeps it, after ours.
    b.dir.write("index.html", "<!DOCTYPE html><html><HEAD data-x=\"1\"><script>document.write('<base href=\"/play/\">')"
                              "</script></HEAD></html>");
    const auto own = b.load();
    EXPECT_EQ(content(get(*own, "/play/")), "<!DOCTYPE html><html><HEAD data-x=\"1\"><base href=\"/play/b" + own->version() +
                                                "/\"><script>document.write('<base href=\"/play/\">')</script></HEAD></html>");

    // A revisit with the tag it holds costs a 304 and nothing more.
    const std::string tag = header(page, "ETag");
    const SiteReply same = get(*site, "/play/", "gzip", tag);
    EXPECT_EQ(same.status, 304);
    EXPECT_TRUE(same.text().empty());
    EXPECT_EQ(header(same, "ETag"), tag);
    EXPECT_EQ(get(*site, "/play/", "gzip", "\"other\", W/" + tag).status, 304);
    EXPECT_EQ(get(*site, "/play/", "gzip", "\"other\"").status, 200);

    // Everything in the build's folder is cached for good; the plain names are revalidated.
    const std::string folder = "/play/b" + site->version() + "/";
    EXPECT_EQ(header(get(*site, folder + "vorla.wasm"), "Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(header(get(*site, "/play/vorla.wasm"), "Cache-Control"), "no-cache");
    EXPECT_EQ(header(get(*site, folder + "index.html"), "Cache-Control"), "no-cache");
    // A bare /play goes to the folder, where relative addresses work.
    const SiteReply bare = get(*site, "/play");
    EXPECT_EQ(bare.status, 301);
    EXPECT_EQ(header(bare, "Location"), "/play/");
}

TEST(Site, AnUpgradeNeverMixesTwoBuilds) {
    Build b("one");
    const auto before = b.load();
    const std::string oldFolder = "/play/b" + before->version() + "/";
    const std::string oldPage = content(get(*before, "/play/"));
    const std::string oldTag = header(get(*before, oldFolder + "vorla.js"), "ETag");

    // The new build changes only the script; the module's bytes stay.
    Build next("two");
    const auto after = next.load();
    ASSERT_NE(after->version(), before->version());
    const std::string newFolder = "/play/b" + after->version() + "/";

    // A browser revalidating the old entry page gets the new one, pointing at the new folder.
    const SiteReply page = get(*after, "/play/", "", header(get(*before, "/play/"), "ETag"));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.text(), oldPage);
    EXPECT_NE(page.text().find(newFolder), std::string::npos);
    // An old page still open asks for the old folder: refused, never the new files under the old name.
    for (const char* name : {"vorla.js", "vorla.wasm", "vorla.data"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(*after, oldFolder + name).status, 404);
        EXPECT_EQ(get(*after, newFolder + name).status, 200);
    }
    EXPECT_EQ(content(get(*after, newFolder + "vorla.js")), next.js);
    EXPECT_NE(header(get(*after, "/play/vorla.js", "", oldTag), "ETag"), oldTag);
    // The same files load to the same build name: a restart alone keeps caches valid.
    EXPECT_EQ(next.load()->version(), after->version());
}

TEST(Site, WatchPageOnlyForAVerifiedReplay) {
    Build b;
    const auto site = b.load();
    auto replays = [](long long id) { return id == 7 || id == 123456789012345678LL; };
    const std::string entry = content(get(*site, "/play/"));
    struct Case {
        std::string path;
        int status;
    };
    for (const Case& c : std::vector<Case>{{"/watch/7", 200},
                                           {"/watch/123456789012345678", 200},
                                           {"/watch/8", 404},
                                           {"/watch/", 404},
                                           {"/watch/007x", 404},
                                           {"/watch/-7", 404},
                                           {"/watch/+7", 404},
                                           {"/watch/7/", 404},
                                           {"/watch/7.vrp", 404},
                                           {"/watch/1234567890123456789", 404},
                                           {"/watch/99999999999999999999999", 404},
                                           {"/watch/../replays/7.vrp", 404}}) {
        SCOPED_TRACE(c.path);
        const SiteReply r = get(*site, c.path, "", "", replays);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(content(r), entry);
            EXPECT_EQ(header(r, "Cache-Control"), "no-cache");
        }
    }
    EXPECT_EQ(get(*site, "/watch/7", "", "", nullptr).status, 404);

    // A build with a page of its own for watching serves that one instead.
    b.dir.write("watch.html", "<html><head></head><body>watching</body></html>");
    const auto withWatch = b.load();
    const std::string watching = content(get(*withWatch, "/watch/7", "", "", replays));
    EXPECT_NE(watching.find("watching"), std::string::npos);
    EXPECT_NE(watching.find("<base href=\"/play/b" + withWatch->version() + "/\">"), std::string::npos);
}

TEST(Site, PathsThatTryToStepOutAreRefused) {
    Build b;
    const std::string secret = "SECRET-DATABASE";
    // Beside the site folder, where a path with .. would land.
    test::TempDir outside;
    outside.write("rank.db", secret);
    b.dir.write(".env", secret);
    ASSERT_EQ(::symlink((outside.path() + "/rank.db").c_str(), (b.dir.path() + "/linked.js").c_str()), 0);
    ASSERT_EQ(::mkdir((b.dir.path() + "/sub").c_str(), 0755), 0);
    b.dir.write("sub/ok.js", "var ok;");
    const auto site = b.load();
    const std::string v = "b" + site->version();
    EXPECT_EQ(get(*site, "/play/sub/ok.js").status, 200);

    const std::string paths[] = {
        "/play/../rank.db", "/play/" + v + "/../../rank.db", "/play/sub/../vorla.js", "/play/./vorla.js",
        "/play//vorla.js", "/play/vorla.js/", "/play/%2e%2e/rank.db", "/play/%2e%2e%2frank.db",
        "/play/..%2f..%2frank.db", "/play/sub\\..\\..\\rank.db", "/play/.env", "/play/" + v + "/.env",
        "/play/linked.js", "/play/vorla.js%00.html", std::string("/play/vorla.js\0.html", 20), "/play/\x01",
        "/play/" + outside.path() + "/rank.db", "/play/" + v + "//etc/passwd", "/play/C:/rank.db",
        "/play/" + std::string(600, 'a'), "/play/..", "/play/b" + std::string(12, '0') + "/vorla.js",
        "/play/B" + site->version() + "/vorla.js", "/playground", "/play/watch.html",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const SiteReply r = get(*site, path, "gzip");
        EXPECT_TRUE(r.status == 400 || r.status == 404) << r.status;
        EXPECT_EQ(content(r).find(secret), std::string::npos);
        EXPECT_EQ(content(r).find("function f1"), std::string::npos);
    }
}

TEST(Site, ABuildsOwnGzipIsUsedOnlyWhenItIsTheSameFile) {
    Build b;
    // The build's packed copy, made quicker and larger than the server's own:
    // told apart by its bytes.
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string quick(deflateBound(&z, b.js.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(b.js.data());
    z.avail_in = static_cast<uInt>(b.js.size());
    z.next_out = reinterpret_cast<Bytef*>(quick.data());
    z.avail_out = static_cast<uInt>(quick.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    quick.resize(z.total_out);
    deflateEnd(&z);
    const std::string ours = get(*b.load(), "/play/vorla.js", "gzip").text();
    ASSERT_NE(quick, ours);

    b.dir.write("vorla.js.gz", quick);
    EXPECT_EQ(get(*b.load(), "/play/vorla.js", "gzip").text(), quick);
    // It is not a file of its own.
    EXPECT_EQ(get(*b.load(), "/play/vorla.js.gz").status, 404);

    // A damaged packed file, or one left from another build, is not trusted.
    b.dir.write("vorla.js.gz", quick.substr(0, quick.size() / 2));
    EXPECT_EQ(get(*b.load(), "/play/vorla.js", "gzip").text(), ours);
    Build other("other");
    b.dir.write("vorla.js.gz", get(*other.load(), "/play/vorla.js", "gzip").text());
    EXPECT_EQ(get(*b.load(), "/play/vorla.js", "gzip").text(), ours);
}

TEST(Site, FoldersThatCannotBeServedAreRefusedAtStart) {
    test::TempDir empty;
    EXPECT_THROW(Site::load(empty.path() + "/missing"), std::runtime_error);
    EXPECT_THROW(Site::load(empty.path()), std::runtime_error);  // no index.html
    test::TempDir headless;
    headless.write("index.html", "<html><header>no head</header></html>");
    EXPECT_THROW(Site::load(headless.path()), std::runtime_error);
    test::TempDir fifo;
    fifo.write("index.html", kIndex);
    ASSERT_EQ(::mkfifo((fifo.path() + "/pipe.js").c_str(), 0644), 0);
    const auto site = Site::load(fifo.path());  // a pipe is no file: left out, and never waited on
    EXPECT_EQ(get(*site, "/play/pipe.js").status, 404);
}

}  // namespace
}  // namespace vorla::rank
