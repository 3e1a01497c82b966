// The agent's request line reader over any input on its standard input: the lines it delivers
// are those a plain second reading of the rules finds (line feeds end lines, a carriage return
// before one is dropped, 0x1A ends the input, an unended last line is dropped, lines beyond the
// bound are reported as too long), and it never holds more than the bound.
#include "protocol/LineReader.h"

#include "FuzzCheck.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A small bound, so that the fuzzer reaches it with short inputs.
constexpr size_t bound = 40;

struct Read {
  brevlan::LineReader::Outcome outcome;
  std::string line;
  bool operator==(const Read& other) const { return outcome == other.outcome && line == other.line; }
};

// The rules, read a second way: split at line feeds up to the first 0x1A, drop the unended rest.
std::vector<Read> expectedReads(std::string input)
{
  input = input.substr(0, input.find('\x1A'));
  std::vector<Read> reads;
  for (size_t start = 0, feed; (feed = input.find('\n', start)) != std::string::npos; start = feed + 1) {
    std::string line = input.substr(start, feed - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.size() > bound)
      reads.push_back({brevlan::LineReader::Outcome::tooLong, ""});
    else
      reads.push_back({brevlan::LineReader::Outcome::line, line});
  }
  return reads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const int fd = memfd_create("input", MFD_CLOEXEC);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0)
    std::abort();
  brevlan::LineReader reader(fd, bound);
  std::vector<Read> reads;
  std::string line;
  for (brevlan::LineReader::Outcome outcome;
       (outcome = reader.readLine(line)) != brevlan::LineReader::Outcome::ended;) {
    FUZZ_CHECK(line.capacity() <= 2 * (bound + 1) + 32, "held %zu bytes", line.capacity());
    reads.push_back({outcome, line});
  }
  close(fd);
  FUZZ_CHECK(reads == expectedReads(fuzzText(data, size)), "%zu lines read", reads.size());
  return 0;
}
