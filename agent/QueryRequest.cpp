/*
 * Splits a request line of the form [scheme:][//]name[/...][?key=value&...] into a command name
 * and an object of percent-decoded arguments; both pass their bytes through textFromSystem to make
 * the final text.
 */
#include "QueryRequest.h"

#include "Utf8Text.h"

#include <string>

namespace brevlan {
namespace {

bool isSchemeCharacter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+'
         || c == '-' || c == '.';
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
    // '+' becomes a space; a '%' without two hex digits inside the range stays as it is, so "%4"
    // or "%zz" pass through literally.
    if (text[i] == '%' && i + 2 < end && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
      continue;
    }
    bytes += text[i];
  }
  return textFromSystem(bytes);
}

}  // namespace

juce::String queryCommandName(const juce::String& line)
{
  const std::string text = line.toStdString();
  std::string head = text.substr(0, text.find('?'));
  head.erase(0, schemeLength(head));
  head.erase(0, head.find_first_not_of('/'));
  return textFromSystem(head.substr(0, head.find_first_of("/:")));
}

juce::var queryArguments(const juce::String& line)
{
  const std::string text = line.toStdString();
  auto* pairs = new juce::DynamicObject();
  juce::var arguments(pairs);

  size_t mark = text.find('?');
  while (mark != std::string::npos) {
    const size_t equals = text.find('=', mark + 1);
    const size_t next = text.find('&', mark + 1);
    // A pair counts only when its name is not empty and its '=' comes before the next '&':
    // "?a=1&b&=2&c=3" yields a and c and skips "b" and "=2"; a repeated name keeps its last value.
    const bool named = equals != std::string::npos && equals != mark + 1;
    if (named && (next == std::string::npos || next > equals)) {
      const size_t valueEnd = next == std::string::npos ? text.size() : next;
      pairs->setProperty(juce::Identifier(unescape(text, mark + 1, equals)),
                         unescape(text, equals + 1, valueEnd));
    }
    mark = next;
  }
  return pairs->getProperties().isEmpty() ? juce::var() : arguments;
}

}  // namespace brevlan
