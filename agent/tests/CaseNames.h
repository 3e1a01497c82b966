#pragma once
// Short, plain labels for table cases, so each case's test name is readable and stable.

#include "CaseName.h"

#include <string>

namespace agenttest {

inline std::string plainName(const std::string& text)
{
  return testsupport::caseLabel(text);
}

}  // namespace agenttest
