// The shell's JSON layer over any text: what the reader accepts the writer writes as valid JSON of
// the same values (fractions to ten digits) that reads back to the same text, and every document
// JsonCpp's strict reader accepts is read with the same values.
#include "json/JsonReader.h"
#include "json/JsonWriter.h"

#include "FuzzCheck.h"
#include "JsonOracle.h"

#include <cmath>

using brevlan::JsonReader;
using brevlan::JsonValue;
using brevlan::JsonWriter;

namespace {

// Below the reader's own nesting bound, so that the documents judged are ones it must accept.
constexpr int judgedDepth = 256;
constexpr int writtenDepth = 1000;
// The writer gives fractions ten significant digits.
constexpr double writtenPrecision = 1e-9;

int read(const wxString& text, JsonValue& value)
{
  JsonReader reader(4);
  return reader.Parse(text, &value);
}

wxString written(const JsonValue& value)
{
  wxString text;
  JsonWriter().Write(value, text);
  return text;
}

std::string utf8(const wxString& text)
{
  const wxScopedCharBuffer bytes = text.utf8_str();
  return std::string(bytes.data(), bytes.length());
}

// JSON has no infinities: the writer writes null for a number too large for a double.
Json::Value asWritten(const Json::Value& value)
{
  if (value.isDouble() && !std::isfinite(value.asDouble()))
    return Json::Value();
  Json::Value out = value;
  if (value.isArray()) {
    for (Json::ArrayIndex i = 0; i < value.size(); ++i)
      out[i] = asWritten(value[i]);
  }
  if (value.isObject()) {
    for (const std::string& key : value.getMemberNames())
      out[key] = asWritten(value[key]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text = fuzzText(data, size);
  JsonValue value;
  const int errors = read(wxString::FromUTF8(text.data(), text.size()), value);

  if (const std::optional<Json::Value> expected = strictJson(text, judgedDepth)) {
    FUZZ_CHECK(errors == 0, "valid JSON refused");
    FUZZ_CHECK(sameJson(*expected, value.json()), "read as %s", utf8(written(value)).c_str());
  }
  if (errors != 0)
    return 0;

  const wxString once = written(value);
  JsonValue reread;
  FUZZ_CHECK(read(once, reread) == 0, "its own output refused: %s", utf8(once).c_str());
  FUZZ_CHECK(written(reread) == once, "written twice differently: %s", utf8(once).c_str());
  const std::string onceText = utf8(once);
  if (const std::optional<Json::Value> oracle = strictJson(onceText, writtenDepth))
    FUZZ_CHECK(sameJson(*oracle, asWritten(value.json()), writtenPrecision), "written as %s", onceText.c_str());
  return 0;
}
