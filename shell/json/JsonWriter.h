#pragma once
// Writes a JSON value as one line of text: no indentation and no line breaks, an object member
// as its quoted key, " : " and its value, elements and members separated by a bare comma.

#include "json/JsonValue.h"

namespace brevlan {

class JsonWriter {
public:
  // Replaces `text` with the JSON text of `value`; the invalid value writes nothing.
  void Write(const JsonValue& value, wxString& text) const;
};

}  // namespace brevlan
