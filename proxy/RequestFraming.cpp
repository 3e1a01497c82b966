#include "RequestFraming.h"

#include <Poco/String.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string contentLength = "Content-Length";
const std::string transferEncoding = "Transfer-Encoding";
const std::string chunked = "chunked";

// Every value of the header, in order; the header's name is compared without regard to case.
std::vector<std::string> valuesOf(const Poco::Net::MessageHeader& head, const std::string& name)
{
  std::vector<std::string> values;
  for (const auto& header : head)
  {
    if (Poco::icompare(header.first, name) == 0) values.push_back(header.second);
  }
  return values;
}

// A length is digits only: no sign, no blank, no separator, at most what 64 bits hold.
std::optional<unsigned long long> lengthValue(const std::string& text)
{
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::string::size_type firstDigit = text.find_first_not_of('0');
  if (firstDigit != std::string::npos && text.size() - firstDigit > 18) return std::nullopt;
  return std::stoull(text);
}

bool lengthsAgree(const std::vector<std::string>& lengths)
{
  const std::optional<unsigned long long> first = lengthValue(lengths.front());
  if (!first) return false;
  for (const std::string& length : lengths)
  {
    if (lengthValue(length) != first) return false;
  }
  return true;
}

}  // namespace

bool hasClearBodyFraming(const Poco::Net::MessageHeader& head)
{
  const std::vector<std::string> lengths = valuesOf(head, contentLength);
  const std::vector<std::string> encodings = valuesOf(head, transferEncoding);
  if (!encodings.empty())
    return lengths.empty() && encodings.size() == 1 && Poco::icompare(Poco::trim(encodings.front()), chunked) == 0;
  return lengths.empty() || lengthsAgree(lengths);
}
