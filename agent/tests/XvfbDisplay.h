#pragma once
// A virtual X display of the test's own, on the display number the server picks.

#include "SpawnedProcess.h"

#include <string>

namespace systest {

class XvfbDisplay {
public:
  XvfbDisplay();
  // The display name to give as DISPLAY (":N").
  const std::string& name() const { return name_; }

private:
  SpawnedProcess server_;
  std::string name_;
};

}  // namespace systest
