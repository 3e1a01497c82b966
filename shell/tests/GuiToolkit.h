#pragma once
// The toolkit started inside the test process, on a private X server, for tests of real windows.

#include "WaitUntil.h"

#include <chrono>
#include <string>

namespace guitest {

// Starts Xvfb and the toolkit on first use (once per process); the runtime folder of this process
// is a private temporary one from then on.
void ensureToolkit();

// The private runtime folder ($XDG_RUNTIME_DIR of this process).
const std::string& runtimeFolder();
// ":<n>" of the private X server.
const std::string& display();

// Runs the event loop (deferred calls included) until the condition holds or the time is up.
template <typename Condition>
bool runUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30));

void dispatchFor(std::chrono::milliseconds slice);

}  // namespace guitest

template <typename Condition>
bool guitest::runUntil(Condition condition, std::chrono::milliseconds timeout)
{
  return testsupport::waitUntil(condition, testsupport::deadlineIn(timeout),
                                [] { dispatchFor(std::chrono::milliseconds(20)); });
}
