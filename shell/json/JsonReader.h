#pragma once
// Reads JSON text strictly: what stands before the first "[" or "{" is skipped, the text after the
// value that bracket opens is ignored, and every error is kept as "Error: line L, col C - what".

#include "json/JsonValue.h"

#include <wx/arrstr.h>

namespace brevlan {

class JsonReader {
public:
  // Keeps at most `maxErrors` error entries; the next error adds one "too many" line instead.
  explicit JsonReader(int maxErrors);

  // Parses `text` into `value` and answers the number of errors found (0 for a clean parse).
  int Parse(const wxString& text, JsonValue* value);
  int GetErrorCount() const { return errorCount; }
  const wxArrayString& GetErrors() const { return errors; }

  // Records one error at a 1-based line and column of the text.
  void AddError(int line, int column, const wxString& description);

private:
  int maxErrors;
  int errorCount = 0;
  wxArrayString errors;
};

}  // namespace brevlan
