/*
 * Copies the test process's environment, leaving out every variable the changes name, then adds
 * back each changed variable whose value is not empty.
 */
#include "EnvironmentChanges.h"

extern char** environ;

namespace testsupport {

std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes)
{
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // An entry without '=' is compared by its whole text.
    if (changes.count(text.substr(0, text.find('='))) == 0)
      result.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty())
      result.push_back(name + "=" + value);
  }
  return result;
}

}  // namespace testsupport
