/*
 * Opens an X connection, creates a 10x10 child of the root window that is never mapped, and waits
 * for ClientMessage events addressed to that window. The constructor syncs so that the window
 * exists on the server before any sender looks for it. nextMessage first drains the events already
 * queued, dropping the others, then polls the connection's socket until the deadline. The
 * destructor closes the display, and the server then destroys the window with it.
 */
#include "MessageReceiver.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <stdexcept>

namespace systest {

MessageReceiver::MessageReceiver(const std::string& display) : display_(XOpenDisplay(display.c_str()))
{
  if (display_ == nullptr)
    throw std::runtime_error("cannot open display " + display);
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
  // XSync sends the create request and waits for the server, so the window id is live before the
  // constructor returns.
  XSync(display_, False);
}

MessageReceiver::~MessageReceiver()
{
  XCloseDisplay(display_);
}

unsigned long MessageReceiver::atom(const std::string& name)
{
  // Passing True as only_if_exists makes the call answer None (0) rather than create the atom.
  return XInternAtom(display_, name.c_str(), True);
}

std::optional<ReceivedMessage> MessageReceiver::nextMessage(std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // Skipped events are consumed for good, so a later call will not see them either.
      if (event.type != ClientMessage || event.xclient.window != window_)
        continue;
      ReceivedMessage message{event.xclient.message_type, event.xclient.format, {}};
      // All five longs are copied whatever the format, so 8- and 16-bit payloads come out as their
      // long view.
      for (size_t i = 0; i < message.words.size(); ++i)
        message.words[i] = event.xclient.data.l[i];
      return message;
    }
    // The remaining time is recomputed on each pass, so a stream of ignored events cannot stretch
    // the wait past the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{ConnectionNumber(display_), POLLIN, 0};
    // A poll timeout or error ends the wait; with under 1 ms left the cast gives 0, and the call
    // returns none without polling.
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
      return std::nullopt;
  }
}

}  // namespace systest
