#pragma once
// Table cases print as a short readable label (test names and failure messages), not as bytes.

#include "CaseName.h"

#include <ostream>
#include <string>

inline void printCaseLabel(const std::string& text, std::ostream* out)
{
  *out << testsupport::caseLabel(text);
}
