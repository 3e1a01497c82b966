// The reading of a response's Content-Security-Policy for a sandbox that makes the document's
// origin opaque, over any header value. Properties that hold whatever the value: a further policy
// that sandboxes makes the answer yes; a further policy without a sandbox, or one that keeps the
// origin, changes nothing; the letter case of the value changes nothing.
#include "windows/ContentSecurityPolicy.h"

#include "FuzzCheck.h"

#include <algorithm>

namespace {

std::string asciiUpper(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string header = fuzzText(data, size);
  const bool opaque = brevlan::sandboxesToOpaqueOrigin(header);
  FUZZ_CHECK(brevlan::sandboxesToOpaqueOrigin(header + ", sandbox allow-scripts"), "%s", header.c_str());
  FUZZ_CHECK(brevlan::sandboxesToOpaqueOrigin(header + ",default-src 'self'") == opaque, "%s", header.c_str());
  FUZZ_CHECK(brevlan::sandboxesToOpaqueOrigin("sandbox allow-same-origin," + header) == opaque, "%s", header.c_str());
  FUZZ_CHECK(brevlan::sandboxesToOpaqueOrigin(asciiUpper(header)) == opaque, "%s", header.c_str());
  return 0;
}
