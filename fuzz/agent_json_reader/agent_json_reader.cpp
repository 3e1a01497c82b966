// The agent's JSON reader over any request line: no fault on any input, and on every document
// JsonCpp's strict reader accepts, the same values.
#include "platform/Utf8Text.h"
#include "protocol/JsonParser.h"

#include "FuzzCheck.h"
#include "JsonOracle.h"

namespace {

// Deep enough for every request a client sends, shallow enough to stay below any nesting bound the
// reader sets for itself.
constexpr int judgedDepth = 32;

// Member names become identifiers, which cannot be empty: the reader refuses an empty name where
// JsonCpp takes it, by design.
bool hasEmptyName(const Json::Value& value)
{
  if (value.isObject()) {
    for (const std::string& key : value.getMemberNames()) {
      if (key.empty() || hasEmptyName(value[key]))
        return true;
    }
  }
  if (value.isArray()) {
    for (const Json::Value& element : value) {
      if (hasEmptyName(element))
        return true;
    }
  }
  return false;
}

bool sameAsOracle(const Json::Value& expected, const juce::var& actual)
{
  switch (expected.type()) {
    case Json::nullValue: return actual.isVoid();
    case Json::booleanValue: return actual.isBool() && static_cast<bool>(actual) == expected.asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      return (actual.isInt() || actual.isInt64() || actual.isDouble()) &&
             sameNumber(static_cast<double>(actual), expected.asDouble());
    case Json::stringValue: return actual.isString() && actual.toString().toStdString() == expected.asString();
    case Json::arrayValue: {
      const juce::Array<juce::var>* elements = actual.getArray();
      if (elements == nullptr || elements->size() != static_cast<int>(expected.size()))
        return false;
      for (Json::ArrayIndex i = 0; i < expected.size(); ++i) {
        if (!sameAsOracle(expected[i], elements->getReference(static_cast<int>(i))))
          return false;
      }
      return true;
    }
    case Json::objectValue: {
      juce::DynamicObject* object = actual.getDynamicObject();
      if (object == nullptr || object->getProperties().size() != static_cast<int>(expected.size()))
        return false;
      for (const std::string& key : expected.getMemberNames()) {
        const juce::Identifier name(juce::String::fromUTF8(key.c_str()));
        if (!object->hasProperty(name) || !sameAsOracle(expected[key], object->getProperty(name)))
          return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text = fuzzText(data, size);
  juce::var value;
  // Request lines reach the reader as the agent makes text of them: valid UTF-8, up to a NUL.
  const juce::Result result = brevlan::parseJson(brevlan::textFromSystem(text), value);

  const std::optional<Json::Value> expected = strictJson(text, judgedDepth);
  if (!expected || hasEmptyName(*expected))
    return 0;
  FUZZ_CHECK(result.wasOk(), "valid JSON refused: %s", result.getErrorMessage().toRawUTF8());
  FUZZ_CHECK(sameAsOracle(*expected, value), "read as %s", juce::JSON::toString(value, true).toRawUTF8());
  return 0;
}
