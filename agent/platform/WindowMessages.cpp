#include "WindowMessages.h"

#include <X11/Xlib.h>

#include <memory>

namespace brevlan {
namespace {

// A window may go away between listing and sending; that is no reason to end the agent, which
// is what Xlib's default handler would do.
int ignoreXError(Display*, XErrorEvent*)
{
  return 0;
}

void sendClientMessage(Display* display, Window target, unsigned long message)
{
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = target;
  event.xclient.message_type = message;
  event.xclient.format = 32;
  XSendEvent(display, target, False, NoEventMask, &event);
}

}  // namespace

WindowMessageDisplay::WindowMessageDisplay() : display_(XOpenDisplay(nullptr))
{
  if (display_ != nullptr)
    XSetErrorHandler(&ignoreXError);
}

WindowMessageDisplay::~WindowMessageDisplay()
{
  if (display_ != nullptr)
    XCloseDisplay(display_);
}

unsigned long WindowMessageDisplay::registerMessage(const std::string& name)
{
  return XInternAtom(display_, name.c_str(), False);
}

void WindowMessageDisplay::postToTopLevelWindows(unsigned long message)
{
  for (int screen = 0; screen < ScreenCount(display_); ++screen) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, RootWindow(display_, screen), &root, &parent, &children, &count) == 0)
      continue;
    const std::unique_ptr<Window, int (*)(void*)> owner(children, &XFree);
    for (unsigned int i = 0; i < count; ++i)
      sendClientMessage(display_, children[i], message);
  }
  XSync(display_, False);
}

}  // namespace brevlan
