// The agent's JSON writer over any value a reply can hold, built from the input: compact and
// indented, the reply is JSON that JsonCpp's strict reader accepts, and it reads back as the
// value written (texts without the control characters the writer drops).
#include "platform/Utf8Text.h"
#include "protocol/JsonWriter.h"

#include "FuzzCheck.h"
#include "JsonOracle.h"

#include <cmath>
#include <cstring>

namespace {

// The text as the writer shows it: control characters other than those with an escape dropped.
std::string shown(const juce::String& text)
{
  std::string result;
  for (const unsigned char c : text.toStdString()) {
    if (c >= 0x20 || std::strchr("\b\t\n\f\r\a", c) != nullptr)
      result += static_cast<char>(c);
  }
  return result;
}

// Reads the input as a recipe for a value.
class ValueRecipe {
public:
  ValueRecipe(const uint8_t* data, size_t size) : data(data), size(size) {}

  juce::var value(int depth)
  {
    switch (byte() % 8) {
      case 0: return juce::var();
      case 1: return juce::var((byte() & 1) != 0);
      case 2: return juce::var(static_cast<int>(bits(4)));
      case 3: return juce::var(static_cast<juce::int64>(bits(8)));
      case 4: return juce::var(finiteDouble());
      case 5: return juce::var(text());
      case 6: return depth > 0 ? array(depth - 1) : juce::var();
      default: return depth > 0 ? object(depth - 1) : juce::var();
    }
  }

private:
  uint8_t byte() { return at < size ? data[at++] : 0; }

  uint64_t bits(int count)
  {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
      value = (value << 8) | byte();
    return value;
  }

  double finiteDouble()
  {
    const uint64_t raw = bits(8);
    double number;
    std::memcpy(&number, &raw, sizeof number);
    return std::isfinite(number) ? number : 0.5;
  }

  // Texts reach replies as the agent makes text of bytes: valid UTF-8 up to a NUL.
  juce::String text()
  {
    const size_t wanted = byte();
    const size_t length = std::min(wanted, size - std::min(at, size));
    const std::string bytes(reinterpret_cast<const char*>(data) + std::min(at, size), length);
    at += length;
    return brevlan::textFromSystem(bytes);
  }

  juce::var array(int depth)
  {
    juce::Array<juce::var> elements;
    for (int count = byte() % 5; count > 0; --count)
      elements.add(value(depth));
    return elements;
  }

  juce::var object(int depth)
  {
    auto* object = new juce::DynamicObject();
    for (int count = byte() % 5; count > 0; --count) {
      const juce::String name = text();
      const juce::var member = value(depth);
      // Member names are the agent's own words, never control characters.
      if (name.isNotEmpty() && shown(name) == name.toStdString())
        object->setProperty(name, member);
    }
    return object;
  }

  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

bool sameValue(const juce::var& written, const Json::Value& read)
{
  if (written.isVoid())
    return read.isNull();
  if (written.isBool())
    return read.isBool() && read.asBool() == static_cast<bool>(written);
  if (written.isInt() || written.isInt64())
    return read.isIntegral() && read.asInt64() == static_cast<juce::int64>(written);
  if (written.isDouble())
    return read.isNumeric() && sameNumber(read.asDouble(), static_cast<double>(written), 1e-14);
  if (written.isString())
    return read.isString() && read.asString() == shown(written.toString());
  if (const juce::Array<juce::var>* elements = written.getArray()) {
    if (!read.isArray() || read.size() != static_cast<Json::ArrayIndex>(elements->size()))
      return false;
    for (int i = 0; i < elements->size(); ++i) {
      if (!sameValue(elements->getReference(i), read[static_cast<Json::ArrayIndex>(i)]))
        return false;
    }
    return true;
  }
  juce::DynamicObject* object = written.getDynamicObject();
  if (object == nullptr || !read.isObject() ||
      read.size() != static_cast<Json::ArrayIndex>(object->getProperties().size()))
    return false;
  for (const auto& member : object->getProperties()) {
    const std::string name = shown(member.name.toString());
    if (!read.isMember(name) || !sameValue(member.value, read[name]))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ValueRecipe recipe(data, size);
  juce::DynamicObject reply;
  reply.setProperty("res", recipe.value(8));
  for (const bool pretty : {false, true}) {
    juce::MemoryOutputStream out;
    brevlan::writeJsonObject(out, reply, pretty, 0);
    const std::string text = out.toString().toStdString();
    FUZZ_CHECK(pretty || text.find('\n') == std::string::npos, "a compact reply on several lines: %s", text.c_str());
    // The recipe nests at most ten deep; the oracle's depth count also counts brackets inside
    // texts, so it is given no bound of its own here.
    const std::optional<Json::Value> read = strictJson(text, static_cast<int>(text.size()));
    FUZZ_CHECK(read.has_value(), "not JSON: %s", text.c_str());
    FUZZ_CHECK(sameValue(reply.getProperty("res"), (*read)["res"]), "read back otherwise: %s", text.c_str());
  }
  return 0;
}
