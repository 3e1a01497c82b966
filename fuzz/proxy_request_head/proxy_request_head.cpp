// A client's request as the proxy reads it: its head, the head's body framing and a chunked body.
// Only the proxy's own refusal escapes. A head that is accepted reads the same once written again
// as the proxy forwards it. A chunked body is refused, or decodes to the same bytes, however its
// bytes are split on arrival and however small the output is; a decoded body written again as one
// chunk decodes to itself.
#include "serving/BadRequestException.h"
#include "serving/ChunkedDecoder.h"
#include "serving/RequestFraming.h"
#include "serving/RequestHead.h"

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<RequestHead> readHead(const std::string& raw)
{
  try {
    return parseRequestHead(raw);
  } catch (const BadRequestException&) {
    return std::nullopt;
  }
}

std::string written(const RequestHead& head)
{
  std::string text = head.method + " " + head.target + " " + head.version + "\r\n";
  for (const auto& field : head.fields)
    text += field.first + ": " + field.second + "\r\n";
  return text + "\r\n";
}

bool sameHead(const RequestHead& a, const RequestHead& b)
{
  return a.method == b.method && a.target == b.target && a.version == b.version && a.fields == b.fields;
}

void checkFraming(const RequestHead& head)
{
  try {
    const BodyFraming framing = bodyFramingOf(head);
    FUZZ_CHECK(framing.kind != BodyFraming::none || head.method != "POST", "an unframed POST accepted");
  } catch (const BadRequestException&) {
  }
}

struct Decoded {
  bool refused = false;
  bool done = false;
  std::size_t consumed = 0;
  std::string body;

  // What a refused body produced before its fault depends on where its pieces ended; it is never
  // forwarded, so only the refusal itself must agree.
  bool operator==(const Decoded& other) const
  {
    if (refused || other.refused)
      return refused == other.refused;
    return done == other.done && consumed == other.consumed && body == other.body;
  }
};

// Feeds input in pieces of at most piece bytes into an output of outputSize bytes.
Decoded decodeInPieces(const std::string& input, std::size_t piece, std::size_t outputSize)
{
  ChunkedDecoder decoder;
  Decoded result;
  std::vector<char> output(outputSize);
  try {
    while (result.consumed < input.size() && !decoder.done()) {
      const std::size_t size = std::min(piece, input.size() - result.consumed);
      const ChunkedDecoder::Step step = decoder.decode(input.data() + result.consumed, size, output.data(), outputSize);
      FUZZ_CHECK(step.consumed > 0 || decoder.done(), "no progress at byte %zu", result.consumed);
      FUZZ_CHECK(step.consumed <= size && step.produced <= outputSize, "a step beyond its bounds");
      result.body.append(output.data(), step.produced);
      result.consumed += step.consumed;
    }
  } catch (const BadRequestException&) {
    result.refused = true;
  }
  result.done = decoder.done();
  return result;
}

void checkChunked(const std::string& body, std::size_t piece, std::size_t outputSize)
{
  const Decoded whole = decodeInPieces(body, body.size() + 1, body.size() + 1);
  const Decoded split = decodeInPieces(body, piece, outputSize);
  FUZZ_CHECK(whole == split, "pieces of %zu, output of %zu: refused %d/%d, done %d/%d, %zu/%zu bytes", piece,
             outputSize, whole.refused, split.refused, whole.done, split.done, whole.body.size(), split.body.size());
  FUZZ_CHECK(whole.body.size() <= whole.consumed, "more body than input");
  if (!whole.done || whole.body.empty())
    return;
  char size[32];
  std::snprintf(size, sizeof size, "%zx", whole.body.size());
  const std::string again = std::string(size) + "\r\n" + whole.body + "\r\n0\r\n\r\n";
  const Decoded reread = decodeInPieces(again, again.size(), again.size());
  FUZZ_CHECK(reread.done && reread.body == whole.body, "a body written again reads differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 64);
  const std::size_t outputSize = input.ConsumeIntegralInRange<std::size_t>(1, 64);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::string::size_type headEnd = text.find("\r\n\r\n");
  const std::string head = headEnd == std::string::npos ? text : text.substr(0, headEnd + 4);
  const std::optional<RequestHead> parsed = readHead(head);
  FUZZ_CHECK(!parsed || headEnd != std::string::npos, "a head without its empty line accepted");
  if (parsed) {
    const std::optional<RequestHead> again = readHead(written(*parsed));
    FUZZ_CHECK(again && sameHead(*again, *parsed), "the head written again reads differently");
    checkFraming(*parsed);
  }
  checkChunked(headEnd == std::string::npos ? text : text.substr(headEnd + 4), piece, outputSize);
  return 0;
}
