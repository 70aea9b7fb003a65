// The path and query of a URL; see url_path.h.
#include "records/net/url_path.h"

namespace vorla {

std::string pathAndQuery(const std::string& url) {
    std::string rest = url;
    const size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        const size_t end = url.find_first_of("/?#", scheme + 3);
        rest = end == std::string::npos ? "" : url.substr(end);
    }
    const size_t fragment = rest.find('#');
    if (fragment != std::string::npos) rest.resize(fragment);
    // However many slashes lead, one is left: a path on this origin.
    const size_t first = rest.find_first_not_of("/\\");
    return "/" + (first == std::string::npos ? std::string() : rest.substr(first));
}

}  // namespace vorla
