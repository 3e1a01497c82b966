#pragma once
// Command lines and the arguments a Windows program's C run-time makes of them. Both programs that
// split a child's command line check their splitter against this one table, and the fuzz targets
// check the reference splitter against it before trusting it as their oracle.

#include <ostream>
#include <string>
#include <vector>

struct CommandLineCase {
  const char* name;  // a readable test name
  std::string line;
  std::vector<std::string> arguments;
};

const std::vector<CommandLineCase>& commandLineCases();

// The name of a case, for INSTANTIATE_TEST_SUITE_P's name generator.
struct CommandLineCaseName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const
  {
    return info.param.name;
  }
};

void PrintTo(const CommandLineCase& c, std::ostream* out);
