/*
 * Downloads the update feed into memory with libcurl's easy interface, allowing HTTPS only.
 * configure wires onData and onProgress to one Transfer, which holds the body, a size flag and the
 * caller's cancel flag; onData stops the transfer past 1 MiB, and onProgress stops it once cancel
 * is set. fetchFeed reports the first problem in this order: size, transfer error, then any HTTP
 * status other than 200.
 */
#include "update/FeedFetch.h"

#include "update/ProgramVersion.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace brevlan::update {
namespace {

// 1,048,576 bytes.
constexpr size_t maxFeedSize = 1024 * 1024;

struct Transfer {
  std::string body;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user)
{
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  // A body of exactly maxFeedSize bytes is accepted; one byte more makes this return 0, which curl
  // treats as a write error, and fetchFeed checks tooLarge first to report it as too large.
  if (transfer.body.size() + length > maxFeedSize) {
    transfer.tooLarge = true;
    return 0;
  }
  transfer.body.append(data, length);
  return length;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  // A nonzero return makes curl abort the transfer; fetchFeed always sets `cancel` before the
  // transfer starts.
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void configure(CURL* handle, const std::string& url, Transfer& transfer, char* errorText)
{
  // Built once and kept, so the pointer given to curl stays valid.
  static const std::string userAgent = std::string("Brevlan/") + programVersion;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  // Only https is allowed, for redirects too, so a redirect to a plain http address fails.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, 60L);
  // Keeps curl from using signals for its timeouts, which matters when it runs outside the main
  // thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
  // curl writes its message into errorText, which must hold CURL_ERROR_SIZE bytes and live until
  // the transfer ends.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  // Without this, curl never calls the progress callback, and cancelling would have no effect.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  // A non-empty SSL_CERT_FILE replaces the default certificate bundle.
  const char* trustedFile = std::getenv("SSL_CERT_FILE");
  if (trustedFile && *trustedFile)
    curl_easy_setopt(handle, CURLOPT_CAINFO, trustedFile);
}

}  // namespace

FetchResult fetchFeed(const std::string& url, const std::atomic<bool>& cancel)
{
  FetchResult result;
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) {
    result.error = "Unable to start an HTTPS transfer.";
    return result;
  }
  Transfer transfer;
  transfer.cancel = &cancel;
  // It starts empty, so a non-empty buffer shows that curl wrote its own message.
  char errorText[CURL_ERROR_SIZE] = "";
  configure(handle.get(), url, transfer, errorText);
  const CURLcode code = curl_easy_perform(handle.get());
  if (transfer.tooLarge) {
    result.error = "The update feed is larger than 1 MiB.";
    return result;
  }
  if (code != CURLE_OK) {
    result.error =
        std::string("Unable to fetch the update feed: ") + (*errorText ? errorText : curl_easy_strerror(code));
    return result;
  }
  long status = 0;
  // The status stays 0 when no response arrived; a 404, for example, yields "HTTP status 404".
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    result.error = "The update server answered with HTTP status " + std::to_string(status) + ".";
    return result;
  }
  result.body = std::move(transfer.body);
  return result;
}

}  // namespace brevlan::update
