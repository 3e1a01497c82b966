#pragma once
// The JSON value that bridge arguments and results travel in: a null, boolean, number, string,
// array or object, or the invalid value that stands for "no value at all".

#include <json/value.h>
#include <wx/string.h>

namespace brevlan {

enum class JsonType {
  Invalid = 0,
  Null,
  Int,
  UInt,
  Double,
  String,
  Bool,
  Array,
  Object,
};

class JsonValue {
public:
  // The null value.
  JsonValue() = default;
  // An empty value of the given type; JsonType::Invalid makes the "no value" marker.
  explicit JsonValue(JsonType type);
  JsonValue(bool value);
  JsonValue(int value);
  JsonValue(long long value);
  JsonValue(unsigned long long value);
  JsonValue(double value);
  JsonValue(const wxString& value);
  JsonValue(const char* utf8);
  // Adopts a JsonCpp value as it is (the reader builds values this way).
  explicit JsonValue(Json::Value value);

  JsonType GetType() const;
  bool IsValid() const { return valid; }
  bool IsNull() const { return GetType() == JsonType::Null; }
  bool IsBool() const { return GetType() == JsonType::Bool; }
  bool IsString() const { return GetType() == JsonType::String; }
  bool IsDouble() const { return GetType() == JsonType::Double; }
  bool IsArray() const { return GetType() == JsonType::Array; }
  bool IsObject() const { return GetType() == JsonType::Object; }
  // True when the value was given as a whole number (no point, no exponent) that fits in 32 bits.
  bool IsInt() const;

  // Elements of an array or members of an object; -1 for every other value.
  int Size() const;
  // The text form of any value: strings as they are, numbers in decimal ("%.10g" for fractions),
  // "[n]" for an array of n elements and "{n}" for an object of n members.
  wxString AsString() const;
  int AsInt() const;
  double AsDouble() const;

  // The element at a position of an array; the invalid value when there is none.
  JsonValue ItemAt(int index) const;
  // The member of an object; the invalid value when there is none.
  JsonValue ItemAt(const wxString& key) const;
  bool HasMember(const wxString& key) const;
  // Appends to an array; any other value becomes an empty array first.
  void Append(const JsonValue& element);
  // Sets an object member; any other value becomes an empty object first.
  void SetMember(const wxString& key, const JsonValue& member);

  // The JsonCpp value underneath, for the writer; meaningless for the invalid value.
  const Json::Value& json() const { return value; }

private:
  Json::Value value;
  bool valid = true;
};

}  // namespace brevlan
