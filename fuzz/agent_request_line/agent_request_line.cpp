// The agent's request line, as a client writes it on standard input, read as the agent reads it:
// it names a command or says why it cannot be run, never both, and the name it gives is text the
// reply's JSON can carry (valid UTF-8).
#include "platform/Utf8Text.h"
#include "protocol/RequestLine.h"

#include "FuzzCheck.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const brevlan::Request request = brevlan::parseRequestLine(brevlan::textFromSystem(fuzzText(data, size)));
  FUZZ_CHECK(request.error.isEmpty() || request.name.isEmpty(), "both a name and an error: %s",
             request.error.toRawUTF8());
  const char* name = request.name.toRawUTF8();
  FUZZ_CHECK(juce::CharPointer_UTF8::isValidString(name, static_cast<int>(std::strlen(name))), "the name is not UTF-8");
  return 0;
}
