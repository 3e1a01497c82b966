#pragma once
// Where the build put the helper programs of tests/support/programs.

#include <string>

namespace testsupport {

inline std::string programPath(const std::string& name)
{
  return std::string(BREVLAN_TEST_PROGRAMS_DIR) + "/" + name;
}

}  // namespace testsupport
