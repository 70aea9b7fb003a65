// Sends a finished game's replay to the ranking server (POST /replays) on a
// thread of its own. The game never waits for it and ignores how it ends; the
// returned future is for tests.
#pragma once

#include <future>
#include <string>

namespace vorla {

// "http://host/replays" for the ranking host (host or host:port).
std::string replayUploadUrl(const std::string& host);

// The HTTP status of the answer, or 0 when no answer came.
std::shared_future<long> uploadReplay(const std::string& url, std::string fileBytes);

// The same for a file, read on the upload's own thread; a file that cannot be
// read or is over kMaxReplayUpload bytes is not sent (the server would refuse it).
inline constexpr size_t kMaxReplayUpload = 256 * 1024;
std::shared_future<long> uploadReplayFile(const std::string& url, const std::string& path);

}  // namespace vorla
