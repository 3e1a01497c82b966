/*
 * Serialises juce::var values to an OutputStream as JSON. writeJsonValue picks a writer by the
 * value's kind and recurses through writeJsonArray and writeJsonObject, which pass indent + 2 to
 * each nested level, so pretty output steps two columns per depth. Strings and member names go
 * through writeQuoted and writeJsonString, which turn each character into UTF-8 bytes here rather
 * than through the stream's own text writing.
 */
#include "protocol/JsonWriter.h"

#include <cstring>

namespace brevlan {
namespace {

// The short escape of a character that has one, or 0.
char shortEscape(juce::juce_wchar c)
{
  // Seven characters map to a two-character escape. Every other character falls through to 0, and
  // the caller decides how to write it.
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
  }
}

void writeUtf8(juce::OutputStream& out, juce::juce_wchar c)
{
  const auto code = static_cast<juce::uint32>(c);
  // ASCII passes as one byte. Larger code points take two to four bytes: the lead byte's high bits
  // give the count, and each following byte carries six bits behind 10. For example U+00E9 is
  // below 0x800, so it becomes 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
  if (code < 0x80) {
    out.writeByte(static_cast<char>(code));
    return;
  }
  char bytes[4];
  int count = 0;
  if (code < 0x800) {
    bytes[count++] = static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    bytes[count++] = static_cast<char>(0xE0 | (code >> 12));
    bytes[count++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    bytes[count++] = static_cast<char>(0xF0 | (code >> 18));
    bytes[count++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[count++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  bytes[count++] = static_cast<char>(0x80 | (code & 0x3F));
  out.write(bytes, static_cast<size_t>(count));
}

void writeQuoted(juce::OutputStream& out, const juce::String& text)
{
  out.writeByte('"');
  writeJsonString(out, text);
  out.writeByte('"');
}

void writeText(juce::OutputStream& out, const char* text)
{
  out.write(text, std::strlen(text));
}

void writeJsonArray(juce::OutputStream& out, const juce::Array<juce::var>& array, bool pretty, int indent)
{
  out.writeByte('[');
  // An empty array stays "[]" even in pretty form, with no line break inside.
  if (array.isEmpty()) {
    out.writeByte(']');
    return;
  }
  if (pretty)
    out.writeByte('\n');
  for (int i = 0; i < array.size(); ++i) {
    if (pretty)
      writeIndent(out, indent + 2);
    writeJsonValue(out, array.getReference(i), pretty, indent + 2);
    // The comma comes before the line break, so the last element has no trailing comma.
    if (i + 1 < array.size())
      out.writeByte(',');
    if (pretty)
      out.writeByte('\n');
  }
  if (pretty)
    writeIndent(out, indent);
  out.writeByte(']');
}

}  // namespace

void writeJsonString(juce::OutputStream& out, const juce::String& text)
{
  for (auto characters = text.getCharPointer();;) {
    const juce::juce_wchar c = characters.getAndAdvance();
    if (c == 0)
      return;
    if (const char escape = shortEscape(c)) {
      const char pair[] = {'\\', escape};
      out.write(pair, sizeof pair);
      continue;
    }
    if (c == 0x07) {
      writeText(out, "\\u0007");
      continue;
    }
    if (c < 0x20)
      continue;
    writeUtf8(out, c);
  }
}

void writeIndent(juce::OutputStream& out, int count)
{
  if (count > 0)
    out.writeRepeatedByte(' ', static_cast<size_t>(count));
}

void writeJsonValue(juce::OutputStream& out, const juce::var& value, bool pretty, int indent)
{
  if (value.isString())
    return writeQuoted(out, value.toString());
  if (value.isBool())
    return writeText(out, static_cast<bool>(value) ? "true" : "false");
  // Numbers are written in juce's own text form of the value.
  if (value.isInt() || value.isInt64() || value.isDouble())
    return writeText(out, value.toString().toRawUTF8());
  // Void and undefined values both become null.
  if (value.isVoid() || value.isUndefined())
    return writeText(out, "null");
  if (const auto* array = value.getArray())
    return writeJsonArray(out, *array, pretty, indent);
  if (auto* object = value.getDynamicObject())
    return writeJsonObject(out, *object, pretty, indent);
  // Method values, raw data blocks and objects of other kinds carry nothing a reply can show.
  writeText(out, "null");
}

void writeJsonObject(juce::OutputStream& out, juce::DynamicObject& object, bool pretty, int indent)
{
  const juce::NamedValueSet& members = object.getProperties();
  out.writeByte('{');
  if (members.isEmpty()) {
    out.writeByte('}');
    return;
  }
  if (pretty)
    out.writeByte('\n');
  for (int i = 0; i < members.size(); ++i) {
    if (pretty)
      writeIndent(out, indent + 2);
    // Member names are escaped like string values, so a name holding a quotation mark still gives
    // valid JSON.
    writeQuoted(out, members.getName(i).toString());
    out.writeByte(':');
    // In pretty form a blank follows the colon, as in "name": value.
    if (pretty)
      out.writeByte(' ');
    writeJsonValue(out, members.getValueAt(i), pretty, indent + 2);
    if (i + 1 < members.size())
      out.writeByte(',');
    if (pretty)
      out.writeByte('\n');
  }
  if (pretty)
    writeIndent(out, indent);
  out.writeByte('}');
}

}  // namespace brevlan
