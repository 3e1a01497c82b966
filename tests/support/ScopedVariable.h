#pragma once
// One variable of the test process's own environment changed for a scope: set to a value, or
// removed, and put back as it was when the scope ends, so that no later test in the process
// inherits the change.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

class ScopedVariable {
public:
  // Sets `name` to `value`, or removes it when there is no value.
  ScopedVariable(std::string name, const std::optional<std::string>& value) : name(std::move(name))
  {
    if (const char* const old = std::getenv(this->name.c_str()))
      previous = old;
    assign(value);
  }
  ~ScopedVariable() { assign(previous); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  void assign(const std::optional<std::string>& value) const
  {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

  std::string name;
  std::optional<std::string> previous;
};

}  // namespace testsupport
