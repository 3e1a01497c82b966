#include "platform/WindowMessages.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <memory>

namespace brevlan {
namespace {

// A window may go away between listing and sending; that is no reason to fail the broadcast,
// which is what Xlib's default handler would do.
int ignoreXError(Display*, XErrorEvent*)
{
  return 0;
}

// Xlib ends the process when the connection breaks; the child must end without running the
// program's exit handlers, which are its parent's business.
int endOnBrokenConnection(Display*)
{
  ::_exit(static_cast<int>(BroadcastOutcome::noAnswer));
}

void sendClientMessage(Display* display, Window target, Atom message)
{
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = target;
  event.xclient.message_type = message;
  event.xclient.format = 32;
  XSendEvent(display, target, False, NoEventMask, &event);
}

void sendToTopLevelWindows(Display* display, Atom message)
{
  for (int screen = 0; screen < ScreenCount(display); ++screen) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, RootWindow(display, screen), &root, &parent, &children, &count) == 0)
      continue;
    const std::unique_ptr<Window, int (*)(void*)> owner(children, &XFree);
    for (unsigned int i = 0; i < count; ++i)
      sendClientMessage(display, children[i], message);
  }
}

}  // namespace

BroadcastOutcome postWindowMessage(const std::string& name)
{
  XSetIOErrorHandler(&endOnBrokenConnection);
  Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return BroadcastOutcome::noDisplay;
  XSetErrorHandler(&ignoreXError);
  // An InternAtom request holds 8 bytes besides the name, padded to 4 bytes; the request size
  // is counted in 4-byte units.
  const long requestUnits = (8 + static_cast<long>(name.size()) + 3) / 4;
  if (requestUnits > XMaxRequestSize(display)) {
    XCloseDisplay(display);
    return BroadcastOutcome::nameTooLong;
  }
  // The id is asked for on every request and not kept: the display server forgets its atoms when
  // its last client leaves, and a kept id would then name another message or none.
  sendToTopLevelWindows(display, XInternAtom(display, name.c_str(), False));
  XSync(display, False);
  XCloseDisplay(display);
  return BroadcastOutcome::posted;
}

}  // namespace brevlan
