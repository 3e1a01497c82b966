#include "ReadyMessage.h"

#include <X11/Xlib.h>

namespace testsupport {
namespace {

// A window listed can be destroyed before the message reaches it. Xlib's own handler would end the
// whole process on that error; here it only costs that window its message.
int ignoreXError(Display*, XErrorEvent*)
{
  return 0;
}

}  // namespace

bool postWindowMessage(const std::string& displayName, const std::string& name)
{
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (display == nullptr)
    return false;
  const auto previousHandler = XSetErrorHandler(ignoreXError);
  const Atom message = XInternAtom(display, name.c_str(), False);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned index = 0; index < count; ++index) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = children[index];
      event.xclient.message_type = message;
      event.xclient.format = 32;
      XSendEvent(display, children[index], False, NoEventMask, &event);
    }
    XFree(children);
  }
  XSync(display, False);
  XSetErrorHandler(previousHandler);
  XCloseDisplay(display);
  return true;
}

}  // namespace testsupport
