#include "protocol/QueryRequest.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <string>

namespace brevlan {
namespace {

bool isSchemeCharacter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Length of a leading scheme with its colon, or 0.
size_t schemeLength(const std::string& head)
{
  size_t end = 0;
  while (end < head.size() && isSchemeCharacter(head[end]))
    ++end;
  return end < head.size() && head[end] == ':' ? end + 1 : 0;
}

int hexValue(char c)
{
  const auto byte = static_cast<unsigned char>(c);
  return juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(byte));
}

juce::String unescape(const std::string& text, size_t begin, size_t end)
{
  std::string bytes;
  for (size_t i = begin; i < end; ++i) {
    if (text[i] == '+') {
      bytes += ' ';
      continue;
    }
    if (text[i] == '%' && i + 2 < end && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
      continue;
    }
    bytes += text[i];
  }
  return textFromSystem(bytes);
}

// A JUCE object finds a member by looking through all it holds, so every new pair costs as much as
// the pairs before it; bounding the pairs bounds that cost. A request needs a handful.
constexpr int maxPairs = 4096;

}  // namespace

juce::String queryCommandName(const juce::String& line)
{
  const std::string text = line.toStdString();
  std::string head = text.substr(0, text.find('?'));
  head.erase(0, schemeLength(head));
  head.erase(0, head.find_first_not_of('/'));
  return textFromSystem(head.substr(0, head.find_first_of("/:")));
}

juce::Result queryArguments(const juce::String& line, juce::var& arguments)
{
  const std::string text = line.toStdString();
  auto* pairs = new juce::DynamicObject();
  const juce::var filled(pairs);

  int count = 0;
  size_t mark = text.find('?');
  while (mark != std::string::npos) {
    const size_t next = text.find('&', mark + 1);
    const size_t valueEnd = next == std::string::npos ? text.size() : next;
    // The "=" is looked for within the pair only, so that each byte is looked at once.
    const size_t equals = static_cast<size_t>(std::find(text.begin() + static_cast<std::ptrdiff_t>(mark) + 1,
                                                        text.begin() + static_cast<std::ptrdiff_t>(valueEnd), '=') -
                                              text.begin());
    if (equals != valueEnd && equals != mark + 1) {
      if (++count > maxPairs)
        return juce::Result::fail("Too many arguments");
      pairs->setProperty(juce::Identifier(unescape(text, mark + 1, equals)), unescape(text, equals + 1, valueEnd));
    }
    mark = next;
  }
  arguments = pairs->getProperties().isEmpty() ? juce::var() : filled;
  return juce::Result::ok();
}

}  // namespace brevlan
