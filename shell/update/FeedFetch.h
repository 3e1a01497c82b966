#pragma once
// Fetching the update feed over HTTPS with libcurl (blocking: call it off the GUI thread).

#include <atomic>
#include <string>

namespace brevlan::update {

// The feed's text, or the reason it could not be had (`error` empty on success).
struct FetchResult {
  std::string body;
  std::string error;
};

// Gets `url` (https only, also after redirects), at most 1 MiB, giving up after a minute or as
// soon as `cancel` turns true. The system's trusted certificates are used; SSL_CERT_FILE, when
// set, names the file of trusted certificates instead.
FetchResult fetchFeed(const std::string& url, const std::atomic<bool>& cancel);

}  // namespace brevlan::update
