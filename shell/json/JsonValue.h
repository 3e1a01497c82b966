#pragma once
// The JSON value that bridge arguments and results travel in: a null, boolean, number, string,
// array or object, or the invalid value that stands for "no value at all".

#include <json/value.h>
#include <wx/string.h>

enum wxJSONType {
  wxJSONTYPE_INVALID = 0,
  wxJSONTYPE_NULL,
  wxJSONTYPE_INT,
  wxJSONTYPE_UINT,
  wxJSONTYPE_DOUBLE,
  wxJSONTYPE_STRING,
  wxJSONTYPE_BOOL,
  wxJSONTYPE_ARRAY,
  wxJSONTYPE_OBJECT,
};

class wxJSONValue {
 public:
  // The null value.
  wxJSONValue() = default;
  // An empty value of the given type; wxJSONTYPE_INVALID makes the "no value" marker.
  explicit wxJSONValue(wxJSONType type);
  wxJSONValue(bool value);
  wxJSONValue(int value);
  wxJSONValue(long long value);
  wxJSONValue(unsigned long long value);
  wxJSONValue(double value);
  wxJSONValue(const wxString& value);
  wxJSONValue(const char* utf8);
  // Adopts a JsonCpp value as it is (the reader builds values this way).
  explicit wxJSONValue(Json::Value value);

  wxJSONType GetType() const;
  bool IsValid() const { return valid; }
  bool IsNull() const { return GetType() == wxJSONTYPE_NULL; }
  bool IsBool() const { return GetType() == wxJSONTYPE_BOOL; }
  bool IsString() const { return GetType() == wxJSONTYPE_STRING; }
  bool IsDouble() const { return GetType() == wxJSONTYPE_DOUBLE; }
  bool IsArray() const { return GetType() == wxJSONTYPE_ARRAY; }
  bool IsObject() const { return GetType() == wxJSONTYPE_OBJECT; }
  // True when the value was given as a whole number (no point, no exponent) that fits in 32 bits.
  bool IsInt() const;

  // Elements of an array or members of an object; -1 for every other value.
  int Size() const;
  // The text form of any value: strings as they are, numbers in decimal ("%.10g" for fractions),
  // "[n]" for an array of n elements and "{n}" for an object of n members.
  wxString AsString() const;
  int AsInt() const;
  bool AsBool() const;
  double AsDouble() const;

  // The element at a position of an array; the invalid value when there is none.
  wxJSONValue ItemAt(int index) const;
  // The member of an object; the invalid value when there is none.
  wxJSONValue ItemAt(const wxString& key) const;
  bool HasMember(const wxString& key) const;
  // Appends to an array; any other value becomes an empty array first.
  void Append(const wxJSONValue& element);
  // Sets an object member; any other value becomes an empty object first.
  void SetMember(const wxString& key, const wxJSONValue& member);

  // The JsonCpp value underneath, for the writer; meaningless for the invalid value.
  const Json::Value& json() const { return value; }

 private:
  Json::Value value;
  bool valid = true;
};
