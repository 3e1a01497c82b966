/*
 * Turns bytes from the system into a juce::String. It scans up to the first NUL with
 * sequenceLength, copies each well-formed UTF-8 sequence whole and puts the three bytes of U+FFFD
 * in place of any other byte. Only this checked copy reaches fromUTF8.
 */
#include "platform/Utf8Text.h"

namespace brevlan {
namespace {

const char replacementCharacter[] = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence that starts at `text`, or 0 when it is not one.
// Overlong forms, surrogates and values above U+10FFFF are not well formed.
size_t sequenceLength(const unsigned char* text, size_t available)
{
  const unsigned char lead = text[0];
  if (lead < 0x80)
    return 1;

  size_t length = 0;
  // Most leads allow a second byte of 80 to BF. E0 needs A0 or more and F0 needs 90 or more, which
  // rules out overlong forms. ED allows up to 9F, which rules out surrogates, and F4 allows up to
  // 8F, which keeps values at or below U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  if (length > available)
    return 0;
  if (text[1] < low || text[1] > high)
    return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80)
      return 0;
  }
  return length;
}

}  // namespace

juce::String textFromSystem(const std::string& bytes)
{
  const size_t end = bytes.find('\0');
  const size_t size = end == std::string::npos ? bytes.size() : end;
  const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());

  std::string valid;
  valid.reserve(size);
  size_t position = 0;
  while (position < size) {
    const size_t length = sequenceLength(text + position, size - position);
    if (length == 0) {
      valid += replacementCharacter;
      // Only the one bad byte is skipped, so the next byte is read as a possible lead: the bytes
      // E2 28 give U+FFFD, then "(".
      ++position;
      continue;
    }
    valid.append(bytes, position, length);
    position += length;
  }
  return juce::String::fromUTF8(valid.data(), static_cast<int>(valid.size()));
}

juce::String textFromSystem(const char* bytes)
{
  return bytes == nullptr ? juce::String() : textFromSystem(std::string(bytes));
}

}  // namespace brevlan
