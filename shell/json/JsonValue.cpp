/*
 * Wraps a JsonCpp value with a valid flag, so that a value can also be Invalid, which is the
 * answer to a missing index or key and is kept apart from JSON null. Strings cross between
 * wxString and JsonCpp's UTF-8 storage in the constructors and accessors. Readers answer neutral
 * values on a type mismatch (0, 0.0, -1, an empty or summary string) instead of failing. The
 * writers Append and SetMember first turn the value into the container they need.
 */
#include "json/JsonValue.h"

#include "json/NumberText.h"

#include <climits>

namespace brevlan {

namespace {

Json::ValueType jsonTypeFor(JsonType type)
{
  switch (type) {
    case JsonType::Int: return Json::intValue;
    case JsonType::UInt: return Json::uintValue;
    case JsonType::Double: return Json::realValue;
    case JsonType::String: return Json::stringValue;
    case JsonType::Bool: return Json::booleanValue;
    case JsonType::Array: return Json::arrayValue;
    case JsonType::Object: return Json::objectValue;
    default: return Json::nullValue;
  }
}

std::string utf8(const wxString& text)
{
  const wxScopedCharBuffer buffer = text.utf8_str();
  return std::string(buffer.data(), buffer.length());
}

wxString fromUtf8(const std::string& text)
{
  return wxString::FromUTF8(text.data(), text.size());
}

wxString formatDouble(double number)
{
  return wxString::FromAscii(formatNumber(number).c_str());
}

}  // namespace

// Invalid is stored as a JsonCpp null with the flag cleared; GetType checks the flag before the
// stored type.
JsonValue::JsonValue(JsonType type) : value(jsonTypeFor(type)), valid(type != JsonType::Invalid) {}
JsonValue::JsonValue(bool boolean) : value(boolean) {}
JsonValue::JsonValue(int number) : value(number) {}
JsonValue::JsonValue(long long number) : value(static_cast<Json::Int64>(number)) {}
JsonValue::JsonValue(unsigned long long number) : value(static_cast<Json::UInt64>(number)) {}
JsonValue::JsonValue(double number) : value(number) {}
JsonValue::JsonValue(const wxString& text) : value(utf8(text)) {}
JsonValue::JsonValue(const char* text) : value(text) {}
JsonValue::JsonValue(Json::Value adopted) : value(std::move(adopted)) {}

JsonType JsonValue::GetType() const
{
  if (!valid)
    return JsonType::Invalid;
  switch (value.type()) {
    case Json::nullValue: return JsonType::Null;
    case Json::intValue: return JsonType::Int;
    case Json::uintValue: return JsonType::UInt;
    case Json::realValue: return JsonType::Double;
    case Json::stringValue: return JsonType::String;
    case Json::booleanValue: return JsonType::Bool;
    case Json::arrayValue: return JsonType::Array;
    case Json::objectValue: return JsonType::Object;
  }
  return JsonType::Invalid;
}

// JsonCpp's own isInt() also accepts 1.0 or 1e3; here only a number stored as an integer counts.
bool JsonValue::IsInt() const
{
  const JsonType type = GetType();
  // A 64-bit integer outside int's range, such as 3000000000, does not count as an int.
  if (type == JsonType::Int)
    return value.asInt64() >= INT_MIN && value.asInt64() <= INT_MAX;
  if (type == JsonType::UInt)
    return value.asUInt64() <= static_cast<Json::UInt64>(INT_MAX);
  return false;
}

int JsonValue::Size() const
{
  // Scalars answer -1 and empty containers 0, so a count check such as Size() != 1 also refuses
  // arguments that are not an array.
  if (!IsArray() && !IsObject())
    return -1;
  return static_cast<int>(value.size());
}

wxString JsonValue::AsString() const
{
  switch (GetType()) {
    case JsonType::Invalid: return wxString();
    case JsonType::Null: return "null";
    case JsonType::Bool: return value.asBool() ? "true" : "false";
    case JsonType::Int: return wxString::Format("%lld", static_cast<long long>(value.asInt64()));
    case JsonType::UInt: return wxString::Format("%llu", static_cast<unsigned long long>(value.asUInt64()));
    case JsonType::Double: return formatDouble(value.asDouble());
    case JsonType::String: return fromUtf8(value.asString());
    // Containers are summarised by their count, so [1,2,3] reads as "[3]".
    case JsonType::Array: return wxString::Format("[%d]", Size());
    case JsonType::Object: return wxString::Format("{%d}", Size());
  }
  return wxString();
}

// Callers check IsInt() first; any other value reads as 0 rather than a wrapped number.
int JsonValue::AsInt() const
{
  return IsInt() ? value.asInt() : 0;
}

double JsonValue::AsDouble() const
{
  if (!valid || !value.isNumeric())
    return 0.0;
  return value.asDouble();
}

JsonValue JsonValue::ItemAt(int index) const
{
  // An index outside 0..Size()-1 yields Invalid rather than null, so a missing argument can be
  // told apart from a null one.
  if (!IsArray() || index < 0 || index >= Size())
    return JsonValue(JsonType::Invalid);
  return JsonValue(value[static_cast<Json::ArrayIndex>(index)]);
}

JsonValue JsonValue::ItemAt(const wxString& key) const
{
  if (!HasMember(key))
    return JsonValue(JsonType::Invalid);
  return JsonValue(value[utf8(key)]);
}

bool JsonValue::HasMember(const wxString& key) const
{
  return IsObject() && value.isMember(utf8(key));
}

// A missing value inside a container has no JSON form; it is kept as null.
void JsonValue::Append(const JsonValue& element)
{
  // Appending to a scalar, an object or Invalid discards that content and starts an empty array.
  if (!IsArray()) {
    value = Json::Value(Json::arrayValue);
    valid = true;
  }
  value.append(element.valid ? element.value : Json::Value());
}

void JsonValue::SetMember(const wxString& key, const JsonValue& member)
{
  // As with Append, a value that is not an object is replaced by an empty object before the member
  // is set.
  if (!IsObject()) {
    value = Json::Value(Json::objectValue);
    valid = true;
  }
  value[utf8(key)] = member.valid ? member.value : Json::Value();
}

}  // namespace brevlan
