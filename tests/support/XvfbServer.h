#pragma once
// A private X server for one test process: Xvfb on a display number it chooses itself.

#include <string>
#include <sys/types.h>

namespace testsupport {

class XvfbServer {
public:
  // Starts Xvfb and waits until it serves; throws when it cannot.
  XvfbServer();
  // Stops and reaps it.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":<n>", for DISPLAY.
  const std::string& display() const { return name; }

private:
  pid_t pid = 0;
  std::string name;
};

}  // namespace testsupport
