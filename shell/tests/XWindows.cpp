/*
 * Helpers that act on an X display as a separate client, so tests can find, close, resize,
 * measure, ping and drive the shell's windows. Each call opens its own connection to the named
 * display and closes it on return through DisplayPtr; apart from pingWindow's serial counter,
 * nothing is kept between calls. Lookups walk the root's direct children and match titles read
 * from _NET_WM_NAME, falling back to WM_NAME. Keys, clicks and screenshots are handed to external
 * tools run with DISPLAY set to the same display.
 */
#include "XWindows.h"

#include "ToolRun.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace shelltest {

namespace {

// Lets unique_ptr close the connection on every return and on a throw.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window may go between listing it and reading its title; that is no reason to end the test.
int ignoreXError(Display*, XErrorEvent*)
{
  // Returning 0 lets Xlib carry on after a failed request instead of running its default handler,
  // which ends the process.
  return 0;
}

DisplayPtr openDisplay(const std::string& name)
{
  // The handler is process-wide and is set again on each open; it also covers reading attributes
  // or moving a window that has just gone.
  XSetErrorHandler(ignoreXError);
  DisplayPtr display(XOpenDisplay(name.c_str()));
  if (!display)
    throw std::runtime_error("cannot open display " + name);
  return display;
}

// Reads up to 4096 32-bit units of _NET_WM_NAME as UTF8_STRING; when that is missing or empty it
// uses WM_NAME, and it returns an empty string when neither is set.
std::string utf8Title(Display* display, Window window)
{
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count, &rest, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  // Xlib allocates the property data, so it is freed whenever a pointer came back.
  if (data != nullptr)
    XFree(data);
  if (!title.empty())
    return title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

void runTool(const std::vector<std::string>& arguments, const std::string& display)
{
  // The first element is the program path and the rest are its arguments, so `arguments` must not
  // be empty; DISPLAY is set only for this run.
  traytest::runProgram(arguments[0], {arguments.begin() + 1, arguments.end()}, {{"DISPLAY", display}});
}

}  // namespace

// Only the root's direct children are examined, so a titled window nested deeper is not found.
std::vector<XWindow> titledWindows(const std::string& displayName)
{
  const DisplayPtr display = openDisplay(displayName);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<XWindow> windows;
  if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
    return windows;
  for (unsigned int i = 0; i < count; ++i) {
    const std::string title = utf8Title(display.get(), children[i]);
    if (!title.empty())
      windows.push_back({children[i], title});
  }
  if (children != nullptr)
    XFree(children);
  return windows;
}

unsigned long windowTitled(const std::string& display, const std::string& title)
{
  // Excluding id 0 excludes nothing, since no real window has the id None (0).
  return otherWindowTitled(display, title, 0);
}

unsigned long otherWindowTitled(const std::string& display, const std::string& title, unsigned long other)
{
  // Each call lists the windows afresh and returns the first match in the order XQueryTree gives,
  // which is the stacking order from the bottom.
  for (const XWindow& window : titledWindows(display))
    if (window.title == title && window.id != other)
      return window.id;
  return 0;
}

unsigned long windowTitleStartingWith(const std::string& display, const std::string& prefix)
{
  for (const XWindow& window : titledWindows(display))
    if (window.title.compare(0, prefix.size(), prefix) == 0)
      return window.id;
  return 0;
}

void askToClose(const std::string& displayName, unsigned long window)
{
  const DisplayPtr display = openDisplay(displayName);
  // Builds the WM_PROTOCOLS client message with 32-bit data: l[0] names the protocol, l[1] the
  // timestamp.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the message goes to the client that created the window; XSync makes sure it
  // reached the server before the connection closes.
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  XSync(display.get(), False);
}

void resizeWindow(const std::string& displayName, unsigned long window, int width, int height)
{
  const DisplayPtr display = openDisplay(displayName);
  XResizeWindow(display.get(), window, width, height);
  XSync(display.get(), False);
}

Size windowSize(const std::string& displayName, unsigned long window)
{
  const DisplayPtr display = openDisplay(displayName);
  XWindowAttributes attributes{};
  // A window that cannot be read reports a size of 0 by 0.
  if (!XGetWindowAttributes(display.get(), window, &attributes))
    return {0, 0};
  return {attributes.width, attributes.height};
}

Place windowPlace(const std::string& displayName, unsigned long window)
{
  const DisplayPtr display = openDisplay(displayName);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display.get(), window, &attributes))
    return {0, 0, 0, 0};
  int x = 0;
  int y = 0;
  Window child = 0;
  // Translates the window's own origin to root coordinates, so the place is that of the window
  // itself, not of any frame around it.
  XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

bool clipboardOwned(const std::string& displayName)
{
  const DisplayPtr display = openDisplay(displayName);
  // XGetSelectionOwner gives None (0) when no client holds CLIPBOARD.
  return XGetSelectionOwner(display.get(), XInternAtom(display.get(), "CLIPBOARD", False)) != None;
}

unsigned long clipboardOwnerWindow(const std::string& displayName)
{
  const DisplayPtr display = openDisplay(displayName);
  return XGetSelectionOwner(display.get(), XInternAtom(display.get(), "CLIPBOARD", False));
}

// The client answers by sending the message on to the root window, where any client may listen.
long pingWindow(const std::string& displayName, unsigned long window, long patienceMs)
{
  const DisplayPtr display = openDisplay(displayName);
  const Window root = DefaultRootWindow(display.get());
  const Atom protocols = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display.get(), "_NET_WM_PING", False);
  // The reply is sent to the root window for substructure listeners, so this connection must
  // select SubstructureNotifyMask on the root to receive it.
  XSelectInput(display.get(), root, SubstructureNotifyMask);
  // Each call uses a fresh stamp, so a late answer to an earlier ping is not mistaken for this
  // one.
  static long serial = 0;
  const long stamp = ++serial;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = protocols;
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(ping);
  message.xclient.data.l[1] = stamp;
  // l[2] carries the window id, as the _NET_WM_PING message expects.
  message.xclient.data.l[2] = static_cast<long>(window);
  const auto sent = std::chrono::steady_clock::now();
  XSendEvent(display.get(), window, False, NoEventMask, &message);
  XFlush(display.get());
  // The deadline counts from the send; a patience of zero or less skips the loop and gives -1.
  const auto deadline = sent + std::chrono::milliseconds(patienceMs);
  while (std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    // Drains every queued root ClientMessage; only one carrying both the ping atom and this call's
    // stamp ends the wait.
    while (XCheckTypedWindowEvent(display.get(), root, ClientMessage, &event)) {
      if (static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == stamp)
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count());
    }
    // Waits up to 10 ms for data on the connection; XPending then reads what arrived into the
    // queue for the next check.
    pollfd descriptor{ConnectionNumber(display.get()), POLLIN, 0};
    ::poll(&descriptor, 1, 10);
    XPending(display.get());
  }
  return -1;
}

// The keys go through the X test extension to the focused window; synthetic events sent to a
// window directly are not taken by every toolkit.
void sendKeys(const std::string& display, unsigned long window, const std::string& keys)
{
  // windowfocus --sync waits until focus has moved; key --delay 50 leaves 50 ms between keys.
  std::vector<std::string> arguments = {"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window), "key",
                                        "--delay",          "50"};
  std::istringstream names(keys);
  // Splits `keys` on whitespace; each name becomes one xdotool argument.
  for (std::string key; names >> key;)
    arguments.push_back(key);
  runTool(arguments, display);
}

void clickInWindow(const std::string& display, unsigned long window, int x, int y)
{
  const std::string id = std::to_string(window);
  // mousemove --window makes (x, y) relative to the window; click 1 presses the left button.
  runTool({"/usr/bin/xdotool", "windowfocus", "--sync", id, "mousemove", "--window", id, std::to_string(x),
           std::to_string(y), "click", "1"},
          display);
}

void screenshot(const std::string& display, const std::string& pngPath)
{
  // -window root captures the whole screen; the file format follows the extension of pngPath.
  runTool({"/usr/bin/import", "-window", "root", pngPath}, display);
}

}  // namespace shelltest
