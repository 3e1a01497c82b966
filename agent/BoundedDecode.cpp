/*
 * Runs a decode in a child process under time and memory bounds and turns how the child ended into
 * a Result: a failure's text comes back through the report descriptor, a success leaves it empty,
 * and a missing or nonzero exit status becomes the caller's overrun text.
 */
#include "BoundedDecode.h"

#include "platform/ChildTask.h"

#include <unistd.h>

#include <cstdlib>

namespace brevlan {
namespace {

std::chrono::milliseconds timeBound()
{
  const char* const seconds = std::getenv("BREVLAN_TEST_DECODE_SECONDS");
  const double value = seconds != nullptr ? std::atof(seconds) : 0.0;
  // Only a value strictly between 0 and decodeTime applies: "2.5" gives 2500 ms, while "90", "0"
  // or unparsable text (atof gives 0) keep the 60 s bound.
  if (value > 0.0 && value < decodeTime.count())
    return std::chrono::milliseconds(static_cast<std::int64_t>(value * 1000.0));
  return decodeTime;
}

// The child's side: the maker's failure text is its report; a success reports nothing.
int reportOutcome(const std::function<juce::Result()>& make, int reportFd)
{
  const juce::Result made = make();
  if (made.failed()) {
    const juce::String text = made.getErrorMessage();
    const size_t bytes = text.getNumBytesAsUTF8();
    // An empty failure text would read as a success.
    if (bytes == 0 || ::write(reportFd, text.toRawUTF8(), bytes) != static_cast<ssize_t>(bytes))
      return 1;
  }
  return 0;
}

}  // namespace

juce::Result decodeInChild(const std::function<juce::Result()>& make, const juce::String& overrunError)
{
  const ChildEnd end = runInChild([&make](int reportFd) { return reportOutcome(make, reportFd); },
                                  {timeBound(), decodeAddressSpace});
  if (!end.exitCode || *end.exitCode != 0)
    return juce::Result::fail(overrunError);
  if (end.report.empty())
    return juce::Result::ok();
  return juce::Result::fail(juce::String::fromUTF8(end.report.data(), static_cast<int>(end.report.size())));
}

}  // namespace brevlan
