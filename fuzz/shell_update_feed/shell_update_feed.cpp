// An update feed, any text: either an error, or a newest release with a version to compare and a
// page address that is web (http or https) or nothing, so that no feed can make the shell open
// another kind of address.
#include "update/Appcast.h"

#include "FuzzCheck.h"

#include <glib.h>

namespace {

bool isWebAddress(const std::string& url)
{
  return g_ascii_strncasecmp(url.c_str(), "http://", 7) == 0 || g_ascii_strncasecmp(url.c_str(), "https://", 8) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Feeds with errors are the common case here; the parser's warnings would only slow the run.
  g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const brevlan::update::AppcastResult result = brevlan::update::parseAppcast(fuzzText(data, size));
  if (!result.error.empty())
    return 0;
  FUZZ_CHECK(!result.newest.version.empty(), "a release without a version");
  FUZZ_CHECK(!result.newest.displayVersion.empty(), "a release without a version to show");
  FUZZ_CHECK(result.newest.pageUrl.empty() || isWebAddress(result.newest.pageUrl), "page %s",
             result.newest.pageUrl.c_str());
  return 0;
}
