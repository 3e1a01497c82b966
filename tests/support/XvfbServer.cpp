#include "XvfbServer.h"

#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

ChildSetup xvfb()
{
  ChildSetup setup;
  // Xvfb writes the display number it took, and a line feed, to -displayfd once it accepts
  // clients. -noreset: a test may start a program again right after the last one left; a server
  // that resets when its last client goes refuses the newcomer meanwhile.
  setup.argv = {"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x800x24"};
  // Its log goes nowhere: nobody drains it over a long test run.
  setup.streams = {ChildStream::nullDevice(), ChildStream::pipe(), ChildStream::nullDevice()};
  // On SIGTERM it removes its lock file and its socket.
  setup.stopGrace = std::chrono::seconds(10);
  return setup;
}

}  // namespace

XvfbServer::XvfbServer() : server(xvfb())
{
  const auto number = server.readLine(deadlineIn(std::chrono::seconds(30)));
  if (!number || number->empty())
    throw std::runtime_error("Xvfb did not report its display");
  name = ":" + *number;
}

}  // namespace testsupport
