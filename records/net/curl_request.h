// The ranking request over libcurl. Each request runs on a thread of its own:
// name resolution can block for seconds, and the game thread only ever polls.
#pragma once

#include <curl/curl.h>

#include <memory>

#include "records/web_request.h"

namespace vorla {

// What every request the game makes is allowed: plain HTTP or HTTPS to the
// address it was given, and nothing else. A redirect is not followed (the
// answer, a 3xx, counts as a failure) and no other protocol is spoken, even
// when a hostile or broken server asks for it.
void limitToOneHttpRequest(CURL* curl);

std::unique_ptr<WebRequest> makeCurlRequest();

}  // namespace vorla
