// The body of a media server's marker reply: any body is either refused as a reader error or read
// as JSON whose scalar elements all give an argument text; nothing else escapes.
#include "replies/ReplyArguments.h"

#include "FuzzCheck.h"

#include <json/value.h>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>

namespace {

// Swallows the reader's reports, which every refused body writes to standard error.
class NullBuffer : public std::streambuf {
protected:
  int overflow(int c) override { return c; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  static NullBuffer quiet;
  std::cerr.rdbuf(&quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::istringstream body(fuzzText(data, size));
  Json::Value arguments;
  try {
    arguments = parseReplyArguments(body);
  } catch (const std::runtime_error& refused) {
    FUZZ_CHECK(std::string(refused.what()) == "reader error", "%s", refused.what());
    return 0;
  }
  if (!arguments.isArray())
    return 0;
  for (const Json::Value& element : arguments) {
    if (element.isArray() || element.isObject())
      continue;
    try {
      argumentText(element);
    } catch (const std::exception& e) {
      FUZZ_CHECK(false, "a scalar argument has no text: %s", e.what());
    }
  }
  return 0;
}
