#include "json/JsonWriter.h"

#include "json/NumberText.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace brevlan {

namespace {

void writeString(const std::string& text, std::string& out)
{
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;  // UTF-8 bytes of other characters go out as they are
        }
    }
  }
  out += '"';
}

// JSON has no form for infinities or NaN; such a number is written as null. A negative zero is
// written with a fraction, since "-0" reads back as the integer 0 and the sign would be lost.
void writeDouble(double number, std::string& out)
{
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  if (number == 0 && std::signbit(number)) {
    out += "-0.0";
    return;
  }
  out += formatNumber(number);
}

void writeValue(const Json::Value& value, std::string& out)
{
  switch (value.type()) {
    case Json::nullValue: out += "null"; return;
    case Json::booleanValue: out += value.asBool() ? "true" : "false"; return;
    case Json::intValue: out += std::to_string(value.asInt64()); return;
    case Json::uintValue: out += std::to_string(value.asUInt64()); return;
    case Json::realValue: writeDouble(value.asDouble(), out); return;
    case Json::stringValue: writeString(value.asString(), out); return;
    case Json::arrayValue: {
      out += '[';
      for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
        if (i > 0)
          out += ',';
        writeValue(value[i], out);
      }
      out += ']';
      return;
    }
    case Json::objectValue: {
      out += '{';
      bool first = true;
      for (const std::string& key : value.getMemberNames()) {
        if (!first)
          out += ',';
        first = false;
        writeString(key, out);
        out += " : ";
        writeValue(value[key], out);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

void JsonWriter::Write(const JsonValue& value, wxString& text) const
{
  text.clear();
  if (!value.IsValid())
    return;
  std::string out;
  writeValue(value.json(), out);
  text = wxString::FromUTF8(out.data(), out.size());
}

}  // namespace brevlan
