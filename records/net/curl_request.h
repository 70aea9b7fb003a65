// The ranking request over libcurl. Each request runs on a thread of its own:
// name resolution can block for seconds, and the game thread only ever polls.
#pragma once

#include <memory>

#include "records/web_request.h"

namespace vorla {

std::unique_ptr<WebRequest> makeCurlRequest();

}  // namespace vorla
