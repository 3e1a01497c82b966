// The test that lets a page reach the bridge, over any address, local page and port: a page of the
// server is trusted exactly when it is of the server's own origin (not a longer port, not a user
// name before a host), and no other web page is trusted at all.
#include "windows/PageAddresses.h"

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The server's origin followed by the end of the address or by what may follow an origin.
bool isOfServerOrigin(const std::string& url, long port)
{
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  if (port <= 0 || !startsWith(url, origin))
    return false;
  return url.size() == origin.size() || std::string("/?#").find(url[origin.size()]) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  const long port = input.ConsumeIntegralInRange<long>(-1, 70000);
  const std::string local = input.ConsumeRandomLengthString(256);
  const std::string url = input.ConsumeRemainingBytesAsString();
  const wxString pageUrl = wxString::FromUTF8(url.data(), url.size());
  if (pageUrl.empty() && !url.empty())
    return 0;  // not UTF-8: no page has such an address
  const bool trusted = brevlan::isTrustedPage(pageUrl, wxString::FromUTF8(local.data(), local.size()), port);

  const bool localPage = startsWith(url, "file://") && !local.empty();
  FUZZ_CHECK(!trusted || localPage || isOfServerOrigin(url, port), "trusted: %s (port %ld)", url.c_str(), port);
  FUZZ_CHECK(trusted || !isOfServerOrigin(url, port), "refused: %s (port %ld)", url.c_str(), port);
  return 0;
}
