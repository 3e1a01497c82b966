// The stand-in media server's ready broadcast, run for real on a display whose windows come and go
// while it lists and messages them.

#include "ProcessDriver.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

// Makes and destroys top-level windows as fast as the X server takes them, until it goes.
class WindowChurn {
public:
  explicit WindowChurn(const std::string& display) : connection(XOpenDisplay(display.c_str()))
  {
    if (connection == nullptr)
      throw std::runtime_error("cannot open display " + display);
    worker = std::thread([this] { run(); });
  }

  ~WindowChurn()
  {
    stopping = true;
    worker.join();
    XCloseDisplay(connection);
  }

  WindowChurn(const WindowChurn&) = delete;
  WindowChurn& operator=(const WindowChurn&) = delete;

private:
  void run()
  {
    while (!stopping) {
      Window windows[50];
      for (Window& window : windows)
        window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 10, 10, 0, 0, 0);
      XFlush(connection);
      for (Window window : windows)
        XDestroyWindow(connection, window);
      XFlush(connection);
    }
  }

  Display* connection;
  std::atomic<bool> stopping{false};
  std::thread worker;
};

TEST(ReadyMessage, WindowsThatGoAwayDuringTheBroadcastLeaveTheServerRunning)
{
  const XvfbServer xvfb;
  const TempFolder runtime;
  const WindowChurn churn(xvfb.display());
  // Each broadcast has a fair chance of meeting a window destroyed after it was listed.
  for (int run = 0; run < 20; ++run) {
    ProcessDriver server(programPath("BrevlanServer"), {"--ready-delay=0"},
                         {{"DISPLAY", xvfb.display()}, {"XDG_RUNTIME_DIR", runtime.path().string()}});
    // It posts its ready message, then ends with its input.
    server.closeStdin();
    ASSERT_EQ(server.wait(deadlineIn(std::chrono::seconds(20))), 0)
        << "run " << run << ": " << server.readAllErrors(deadlineIn(std::chrono::seconds(1)));
  }
}

}  // namespace
}  // namespace testsupport
