#include "platform/XSelectionReader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// An owner that does not answer within this time offers nothing.
constexpr std::chrono::seconds ownerPatience(2);

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

struct XFreer {
  void operator()(unsigned char* data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreer>;

struct Transfer {
  Display* display;
  Window window;
  Atom property;
  Atom incremental;
};

// Waits for the next event of `type` on the transfer's window; false when none came in time.
bool waitForEvent(const Transfer& transfer, int type, XEvent& event)
{
  const Clock::time_point deadline = Clock::now() + ownerPatience;
  while (true) {
    if (XCheckTypedWindowEvent(transfer.display, transfer.window, type, &event))
      return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return false;
    pollfd descriptor{ConnectionNumber(transfer.display), POLLIN, 0};
    if (::poll(&descriptor, 1, static_cast<int>(left.count())) < 0)
      return false;
    XPending(transfer.display);
  }
}

struct Property {
  Atom type = None;
  unsigned long bytesAfter = 0;
  std::string data;
};

// Reads (and with `remove` deletes) the property, at most `maxBytes` of it.
Property readProperty(const Transfer& transfer, std::size_t maxBytes, bool remove)
{
  Property property;
  int format = 0;
  unsigned long items = 0;
  unsigned char* raw = nullptr;
  const long words = static_cast<long>(maxBytes / 4 + 1);
  if (XGetWindowProperty(transfer.display, transfer.window, transfer.property, 0, words, remove ? True : False,
                         AnyPropertyType, &property.type, &format, &items, &property.bytesAfter, &raw) != Success)
    return property;
  const XData data(raw);
  if (raw != nullptr && format == 8)
    property.data.assign(reinterpret_cast<char*>(raw), items);
  if (raw != nullptr && format == 32 && items > 0 && property.type == transfer.incremental)
    property.data = std::to_string(*reinterpret_cast<unsigned long*>(raw));
  return property;
}

// The pieces of an incremental transfer, each announced by a new value of the property, until the
// empty piece that ends it.
SelectionBytes readIncrements(const Transfer& transfer, std::size_t maxBytes)
{
  SelectionBytes result;
  // Notices of the property so far (the owner's announcement) are no pieces.
  XSync(transfer.display, False);
  XEvent event;
  while (XCheckTypedWindowEvent(transfer.display, transfer.window, PropertyNotify, &event)) {
  }
  XDeleteProperty(transfer.display, transfer.window, transfer.property);
  XFlush(transfer.display);
  while (waitForEvent(transfer, PropertyNotify, event)) {
    if (event.xproperty.atom != transfer.property || event.xproperty.state != PropertyNewValue)
      continue;
    const Property piece = readProperty(transfer, maxBytes - result.data.size(), true);
    if (piece.bytesAfter > 0 || result.data.size() + piece.data.size() > maxBytes)
      return SelectionBytes{SelectionOutcome::TooLarge, std::string()};
    if (piece.data.empty()) {
      result.outcome = SelectionOutcome::Text;
      return result;
    }
    result.data += piece.data;
  }
  return SelectionBytes();
}

SelectionBytes readConverted(const Transfer& transfer, std::size_t maxBytes)
{
  const Property first = readProperty(transfer, maxBytes, false);
  if (first.type == transfer.incremental) {
    // The owner's announced size, when it gives one, is a lower bound of what it will send.
    if (!first.data.empty() && std::stoull(first.data) > maxBytes)
      return SelectionBytes{SelectionOutcome::TooLarge, std::string()};
    return readIncrements(transfer, maxBytes);
  }
  if (first.bytesAfter > 0 || first.data.size() > maxBytes)
    return SelectionBytes{SelectionOutcome::TooLarge, std::string()};
  return SelectionBytes{SelectionOutcome::Text, first.data};
}

}  // namespace

SelectionBytes readSelectionText(const char* displayName, std::size_t maxBytes)
{
  const DisplayConnection connection(XOpenDisplay(displayName));
  if (!connection)
    return SelectionBytes();
  Display* display = connection.get();
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  if (XGetSelectionOwner(display, clipboard) == None)
    return SelectionBytes();
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  const Transfer transfer{display, window, XInternAtom(display, "BREVLAN_CLIPBOARD", False),
                          XInternAtom(display, "INCR", False)};
  XConvertSelection(display, clipboard, XInternAtom(display, "UTF8_STRING", False), transfer.property, window,
                    CurrentTime);
  XFlush(display);
  XEvent event;
  if (!waitForEvent(transfer, SelectionNotify, event) || event.xselection.property == None)
    return SelectionBytes();
  return readConverted(transfer, maxBytes);
}
