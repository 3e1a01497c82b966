// A client's request as the proxy reads it: its head, the head's body framing, a chunked body and
// its trailer. Only the proxy's own refusal escapes. A head that is accepted reads the same once
// written again as the proxy forwards it. The check of a head's first bytes as they arrive refuses
// no prefix of an accepted head, and a whole first line exactly when the head's reading refuses it. A chunked body is
// refused, or decodes to the same bytes, however its bytes are split on arrival and however small the output is; a
// decoded body written again as one chunk decodes to itself. The fuzzer's bytes are also read as the trailer after a
// last chunk: an accepted trailer is field lines a head would accept, and a trailer still waiting for bytes holds no
// line feed that did not end a line.
#include "serving/BadRequestException.h"
#include "serving/ChunkedDecoder.h"
#include "serving/RequestFraming.h"
#include "serving/RequestHead.h"

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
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

bool hasField(const RequestHead& head, const std::string& name)
{
  return std::any_of(head.fields.begin(), head.fields.end(), [&](const auto& field) {
    return field.first.size() == name.size() &&
           std::equal(name.begin(), name.end(), field.first.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  });
}

// A head with neither framing field has no body; one with either is never read as bodiless.
void checkFraming(const RequestHead& head)
{
  const bool declared = hasField(head, "Content-Length") || hasField(head, "Transfer-Encoding");
  try {
    const BodyFraming framing = bodyFramingOf(head);
    FUZZ_CHECK((framing.kind == BodyFraming::none) == !declared, "framing %d with declared %d", framing.kind, declared);
  } catch (const BadRequestException&) {
    FUZZ_CHECK(declared, "a head without framing fields refused for its framing");
  }
}

// Feeds the head's bytes in pieces to the check of a request line's start; whether it refused them.
bool requestLineStartRefuses(const std::string& text, std::size_t piece)
{
  RequestLineStart start;
  try {
    for (std::size_t at = 0; at < text.size(); at += piece)
      start.take(text.data() + at, std::min(piece, text.size() - at));
  } catch (const BadRequestException&) {
    return true;
  }
  return false;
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

// Whether text holds a line feed not preceded by a carriage return, or a carriage return followed by
// anything but a line feed.
bool hasBareLineEnd(const std::string& text)
{
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      return true;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n')
      return true;
  }
  return false;
}

// The text read as the trailer after a last chunk, in pieces.
void checkTrailer(const std::string& trailer, std::size_t piece, std::size_t outputSize)
{
  const std::string lastChunk = "0\r\n";
  const Decoded decoded = decodeInPieces(lastChunk + trailer, piece, outputSize);
  FUZZ_CHECK(decoded.body.empty(), "a trailer read as body bytes");
  if (decoded.refused)
    return;
  const std::string read = trailer.substr(0, decoded.consumed - lastChunk.size());
  if (!decoded.done) {
    FUZZ_CHECK(!hasBareLineEnd(read), "a trailer with a bare line end still waits for bytes");
    return;
  }
  const std::optional<RequestHead> asHead = readHead("GET / HTTP/1.1\r\n" + read);
  FUZZ_CHECK(asHead.has_value(), "a trailer accepted whose fields a head refuses");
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
  FUZZ_CHECK(!(parsed && requestLineStartRefuses(head, piece)), "the start of an accepted head refused");
  const std::string::size_type lineFeed = text.find('\n');
  if (lineFeed != std::string::npos) {
    const std::string line = text.substr(0, lineFeed + 1);
    FUZZ_CHECK(requestLineStartRefuses(line, piece) == !readHead(line + "\r\n"),
               "the start of a head and its reading disagree on its first line");
  }
  if (parsed) {
    const std::optional<RequestHead> again = readHead(written(*parsed));
    FUZZ_CHECK(again && sameHead(*again, *parsed), "the head written again reads differently");
    checkFraming(*parsed);
  }
  const std::string body = headEnd == std::string::npos ? text : text.substr(headEnd + 4);
  checkChunked(body, piece, outputSize);
  checkTrailer(body, piece, outputSize);
  return 0;
}
