#pragma once
// Where the build put the helper programs of tests/support/programs, and where the sources are
// (named by the build, since __FILE__ may be relative when a compiler cache rewrites paths).

#include <string>

namespace testsupport {

inline std::string programPath(const std::string& name)
{
  return std::string(BREVLAN_TEST_PROGRAMS_DIR) + "/" + name;
}

inline std::string sourcePath(const std::string& relative)
{
  return std::string(BREVLAN_SOURCE_DIR) + "/" + relative;
}

}  // namespace testsupport
