#pragma once
// A private X server for one test process: Xvfb on a display number it chooses itself, stopped and
// reaped when the object goes.

#include "ProcessDriver.h"

#include <string>

namespace testsupport {

class XvfbServer {
public:
  // Starts Xvfb and waits until it serves; throws when it cannot.
  XvfbServer();

  // ":<n>", for DISPLAY.
  const std::string& display() const { return name; }

private:
  ProcessDriver server;
  std::string name;
};

}  // namespace testsupport
