// The part of a URL the browser game sends to its own page's server.
#pragma once

#include <string>

namespace vorla {

// "/index.php?a=b" from "http://host:port/index.php?a=b": the path and query,
// always starting with exactly one "/", so the browser can only take it as a
// path on the page's own origin (never "//other.host/…", which it would read
// as another host). A URL without a path gives "/" (with its query, if any).
std::string pathAndQuery(const std::string& url);

}  // namespace vorla
