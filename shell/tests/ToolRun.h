#pragma once
// The desktop and command-line tools the tests run (xdotool, import, xwininfo, cp, openssl), each
// run to its end within a deadline.

#include "EnvironmentChanges.h"

#include <string>
#include <vector>

namespace traytest {

// Runs `command` (found on PATH) with `args` and the environment changed by `env` to its end;
// its exit code, its output discarded.
int runProgram(const std::string& command, const std::vector<std::string>& args,
               const testsupport::EnvironmentChanges& env = {});

// Runs `command` to its end; what it wrote to its standard output.
std::string programOutput(const std::string& command, const std::vector<std::string>& args,
                          const testsupport::EnvironmentChanges& env = {});

}  // namespace traytest
