// Version texts as feeds write them, any three: the comparison is an order (reflexive,
// antisymmetric, transitive, and versions it calls equal compare alike with every other), so that
// "the newest" of a feed does not depend on the order of its items.
#include "update/VersionCompare.h"

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

int sign(int n)
{
  return (n > 0) - (n < 0);
}

// Feeds are XML text, which holds no NUL: each version ends at its first one.
std::string versionText(std::string text)
{
  return text.substr(0, text.find('\0'));
}

int order(const std::string& a, const std::string& b)
{
  return sign(brevlan::update::compareVersions(a, b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  const std::string a = versionText(input.ConsumeRandomLengthString(64));
  const std::string b = versionText(input.ConsumeRandomLengthString(64));
  const std::string c = versionText(input.ConsumeRemainingBytesAsString());

  FUZZ_CHECK(order(a, a) == 0, "\"%s\" differs from itself", a.c_str());
  FUZZ_CHECK(order(a, b) == -order(b, a), "\"%s\" and \"%s\" are not antisymmetric", a.c_str(), b.c_str());
  if (order(a, b) <= 0 && order(b, c) <= 0)
    FUZZ_CHECK(order(a, c) <= 0, "\"%s\" <= \"%s\" <= \"%s\" but not the first <= the last", a.c_str(), b.c_str(),
               c.c_str());
  if (order(a, b) == 0)
    FUZZ_CHECK(order(a, c) == order(b, c), "\"%s\" = \"%s\" compare differently with \"%s\"", a.c_str(), b.c_str(),
               c.c_str());
  return 0;
}
