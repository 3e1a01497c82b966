#include "json/JsonValue.h"

#include "json/NumberText.h"

#include <climits>

namespace {

Json::ValueType jsonTypeFor(wxJSONType type) {
  switch (type) {
    case wxJSONTYPE_INT: return Json::intValue;
    case wxJSONTYPE_UINT: return Json::uintValue;
    case wxJSONTYPE_DOUBLE: return Json::realValue;
    case wxJSONTYPE_STRING: return Json::stringValue;
    case wxJSONTYPE_BOOL: return Json::booleanValue;
    case wxJSONTYPE_ARRAY: return Json::arrayValue;
    case wxJSONTYPE_OBJECT: return Json::objectValue;
    default: return Json::nullValue;
  }
}

std::string utf8(const wxString& text) {
  const wxScopedCharBuffer buffer = text.utf8_str();
  return std::string(buffer.data(), buffer.length());
}

wxString fromUtf8(const std::string& text) {
  return wxString::FromUTF8(text.data(), text.size());
}

wxString formatDouble(double number) { return wxString::FromAscii(formatNumber(number).c_str()); }

}  // namespace

wxJSONValue::wxJSONValue(wxJSONType type)
    : value(jsonTypeFor(type)), valid(type != wxJSONTYPE_INVALID) {}
wxJSONValue::wxJSONValue(bool boolean) : value(boolean) {}
wxJSONValue::wxJSONValue(int number) : value(number) {}
wxJSONValue::wxJSONValue(long long number) : value(static_cast<Json::Int64>(number)) {}
wxJSONValue::wxJSONValue(unsigned long long number) : value(static_cast<Json::UInt64>(number)) {}
wxJSONValue::wxJSONValue(double number) : value(number) {}
wxJSONValue::wxJSONValue(const wxString& text) : value(utf8(text)) {}
wxJSONValue::wxJSONValue(const char* text) : value(text) {}
wxJSONValue::wxJSONValue(Json::Value adopted) : value(std::move(adopted)) {}

wxJSONType wxJSONValue::GetType() const {
  if (!valid) return wxJSONTYPE_INVALID;
  switch (value.type()) {
    case Json::nullValue: return wxJSONTYPE_NULL;
    case Json::intValue: return wxJSONTYPE_INT;
    case Json::uintValue: return wxJSONTYPE_UINT;
    case Json::realValue: return wxJSONTYPE_DOUBLE;
    case Json::stringValue: return wxJSONTYPE_STRING;
    case Json::booleanValue: return wxJSONTYPE_BOOL;
    case Json::arrayValue: return wxJSONTYPE_ARRAY;
    case Json::objectValue: return wxJSONTYPE_OBJECT;
  }
  return wxJSONTYPE_INVALID;
}

// JsonCpp's own isInt() also accepts 1.0 or 1e3; here only a number stored as an integer counts.
bool wxJSONValue::IsInt() const {
  const wxJSONType type = GetType();
  if (type == wxJSONTYPE_INT) return value.asInt64() >= INT_MIN && value.asInt64() <= INT_MAX;
  if (type == wxJSONTYPE_UINT) return value.asUInt64() <= static_cast<Json::UInt64>(INT_MAX);
  return false;
}

int wxJSONValue::Size() const {
  if (!IsArray() && !IsObject()) return -1;
  return static_cast<int>(value.size());
}

wxString wxJSONValue::AsString() const {
  switch (GetType()) {
    case wxJSONTYPE_INVALID: return wxString();
    case wxJSONTYPE_NULL: return "null";
    case wxJSONTYPE_BOOL: return value.asBool() ? "true" : "false";
    case wxJSONTYPE_INT: return wxString::Format("%lld", static_cast<long long>(value.asInt64()));
    case wxJSONTYPE_UINT:
      return wxString::Format("%llu", static_cast<unsigned long long>(value.asUInt64()));
    case wxJSONTYPE_DOUBLE: return formatDouble(value.asDouble());
    case wxJSONTYPE_STRING: return fromUtf8(value.asString());
    case wxJSONTYPE_ARRAY: return wxString::Format("[%d]", Size());
    case wxJSONTYPE_OBJECT: return wxString::Format("{%d}", Size());
  }
  return wxString();
}

// Callers check IsInt() first; any other value reads as 0 rather than a wrapped number.
int wxJSONValue::AsInt() const { return IsInt() ? value.asInt() : 0; }

bool wxJSONValue::AsBool() const { return IsBool() && value.asBool(); }

double wxJSONValue::AsDouble() const {
  if (!valid || !value.isNumeric()) return 0.0;
  return value.asDouble();
}

wxJSONValue wxJSONValue::ItemAt(int index) const {
  if (!IsArray() || index < 0 || index >= Size()) return wxJSONValue(wxJSONTYPE_INVALID);
  return wxJSONValue(value[static_cast<Json::ArrayIndex>(index)]);
}

wxJSONValue wxJSONValue::ItemAt(const wxString& key) const {
  if (!HasMember(key)) return wxJSONValue(wxJSONTYPE_INVALID);
  return wxJSONValue(value[utf8(key)]);
}

bool wxJSONValue::HasMember(const wxString& key) const {
  return IsObject() && value.isMember(utf8(key));
}

// A missing value inside a container has no JSON form; it is kept as null.
void wxJSONValue::Append(const wxJSONValue& element) {
  if (!IsArray()) {
    value = Json::Value(Json::arrayValue);
    valid = true;
  }
  value.append(element.valid ? element.value : Json::Value());
}

void wxJSONValue::SetMember(const wxString& key, const wxJSONValue& member) {
  if (!IsObject()) {
    value = Json::Value(Json::objectValue);
    valid = true;
  }
  value[utf8(key)] = member.valid ? member.value : Json::Value();
}
