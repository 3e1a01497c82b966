/*
 * Starts a private Xvfb server and builds the display name from the number the server reports on
 * descriptor 3.
 */
#include "XvfbDisplay.h"

#include <stdexcept>

namespace systest {

XvfbDisplay::XvfbDisplay()
    : server_({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "320x240x24"})
{
  const std::string number = server_.readReport();
  if (number.empty())
    throw std::runtime_error("Xvfb did not start");
  name_ = ":" + number;
}

}  // namespace systest
