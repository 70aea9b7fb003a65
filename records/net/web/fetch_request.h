// The ranking request in the browser: fetch() to the page's own server. Only
// the path and query of the URL the game builds are sent (to the page's
// origin), so the request line is the desktop's byte for byte while the page
// never reaches for another host, nor for plain HTTP from an HTTPS page.
#pragma once

#include <memory>
#include <string>

#include "records/web_request.h"

namespace vorla {

std::unique_ptr<WebRequest> makeFetchRequest();

}  // namespace vorla
