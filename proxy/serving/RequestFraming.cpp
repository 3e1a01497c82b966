#include "serving/RequestFraming.h"

#include "serving/BadRequestException.h"

#include <Poco/String.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string contentLength = "Content-Length";
const std::string transferEncoding = "Transfer-Encoding";
const std::string chunked = "chunked";
const std::string version10 = "HTTP/1.0";

// Every value of the field, in order; the field's name is compared without regard to case.
std::vector<std::string> valuesOf(const RequestHead& head, const std::string& name)
{
  std::vector<std::string> values;
  for (const auto& field : head.fields)
  {
    if (Poco::icompare(field.first, name) == 0) values.push_back(field.second);
  }
  return values;
}

// A length is digits only: no sign, no blank, no separator, and at most the largest signed 64-bit
// number, the largest length the forwarded request can carry.
std::optional<std::uint64_t> lengthValue(const std::string& text)
{
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  std::uint64_t value = 0;
  for (const char digit : text)
  {
    const auto next = static_cast<std::uint64_t>(digit - '0');
    if (value > (maxContentLength - next) / 10) return std::nullopt;
    value = value * 10 + next;
  }
  return value;
}

std::uint64_t agreedLength(const std::vector<std::string>& lengths)
{
  const std::optional<std::uint64_t> first = lengthValue(lengths.front());
  for (const std::string& length : lengths)
  {
    if (!first || lengthValue(length) != first) throw BadRequestException("a Content-Length that is not one number");
  }
  return *first;
}

BodyFraming chunkedFraming(const RequestHead& head, const std::vector<std::string>& encodings, bool hasLength)
{
  if (hasLength) throw BadRequestException("both Content-Length and Transfer-Encoding");
  // An HTTP/1.0 reader knows no transfer codings and would take the chunks for the body itself.
  if (head.version == version10) throw BadRequestException("Transfer-Encoding in an HTTP/1.0 request");
  if (encodings.size() != 1 || Poco::icompare(encodings.front(), chunked) != 0)
    throw BadRequestException("a Transfer-Encoding other than one chunked");
  return {BodyFraming::chunked, 0};
}

}  // namespace

BodyFraming bodyFramingOf(const RequestHead& head)
{
  const std::vector<std::string> lengths = valuesOf(head, contentLength);
  const std::vector<std::string> encodings = valuesOf(head, transferEncoding);
  if (!encodings.empty()) return chunkedFraming(head, encodings, !lengths.empty());
  if (!lengths.empty()) return {BodyFraming::length, agreedLength(lengths)};
  return {};
}
