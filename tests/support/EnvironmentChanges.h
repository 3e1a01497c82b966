#pragma once
// The changes a test makes to its own environment for a child process: each variable named is set
// to its value, or removed when the value is empty; every other variable is passed on as it is.

#include <map>
#include <string>
#include <vector>

namespace testsupport {

using EnvironmentChanges = std::map<std::string, std::string>;

// The test process's environment with the changes made, as NAME=VALUE texts.
std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes);

}  // namespace testsupport
