// A child's error output as the proxy echoes it: however the output is split on arrival, the lines
// echoed are the output's lines cut into pieces of at most ErrorLines::maxLine bytes, without empty
// pieces and without pieces that hold one of the noise texts (the tests' own written list).
#include "NoiseTexts.h"
#include "replies/ErrorEcho.h"
#include "replies/ErrorLines.h"

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

bool holdsNoise(const std::string& piece)
{
  return std::any_of(std::begin(noisetest::expectedNoiseTexts), std::end(noisetest::expectedNoiseTexts),
                     [&piece](const char* text) { return piece.find(text) != std::string::npos; });
}

// What the echo should be, read from the whole output at once.
std::string expectedEcho(const std::string& output)
{
  std::string echo;
  std::string::size_type start = 0;
  while (start < output.size()) {
    const std::string::size_type feed = std::min(output.find('\n', start), output.size());
    for (std::string::size_type at = start; at < feed; at += ErrorLines::maxLine) {
      const std::string piece = output.substr(at, std::min(ErrorLines::maxLine, feed - at));
      if (!holdsNoise(piece))
        echo += piece + "\n";
    }
    start = feed + 1;
  }
  return echo;
}

std::ostringstream echoed;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  ErrorEcho::setOutput(echoed);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  // Long lines are the interesting ones, and inputs are short: a repeat stretches the output, up to
  // a few times the longest line echoed whole.
  const std::size_t repeats = input.ConsumeIntegralInRange<std::size_t>(1, 600);
  const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 20000);
  const std::string unit = input.ConsumeRemainingBytesAsString();
  std::string output;
  for (std::size_t i = 0; i < repeats && output.size() < 4 * ErrorLines::maxLine; ++i)
    output += unit;

  echoed.str("");
  ErrorLines lines;
  for (std::size_t at = 0; at < output.size(); at += piece)
    lines.add(output.data() + at, std::min(piece, output.size() - at));
  lines.finish();

  const std::string expected = expectedEcho(output);
  FUZZ_CHECK(echoed.str() == expected, "pieces of %zu: %zu bytes echoed, %zu expected", piece, echoed.str().size(),
             expected.size());
  return 0;
}
