#include "platform/XSelectionReader.h"

#include "platform/LoopingWait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

// The deadline of a whole read. With BREVLAN_TEST_SELECTION_READ_MS set (tests only), that long
// instead, so that a test can tell the bound on the pieces from the deadline on a machine too slow
// to pass that many pieces within it.
std::chrono::milliseconds readTime()
{
  const char* text = std::getenv("BREVLAN_TEST_SELECTION_READ_MS");
  if (text == nullptr)
    return selectionReadTime;
  return std::chrono::milliseconds(std::strtoul(text, nullptr, 10));
}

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
  Atom text;
  Atom incremental;
  LoopDeadline deadline;
};

// Waits for the next event of `type` on the transfer's window; false when none came in time.
bool waitForEvent(const Transfer& transfer, int type, XEvent& event)
{
  while (true) {
    if (XCheckTypedWindowEvent(transfer.display, transfer.window, type, &event))
      return true;
    if (!waitReadableWhileLoopRuns(ConnectionNumber(transfer.display), transfer.deadline))
      return false;
    XPending(transfer.display);
  }
}

AnswerType answerType(const Transfer& transfer, Atom type)
{
  if (type == None)
    return AnswerType::Missing;
  if (type == transfer.text)
    return AnswerType::Utf8Text;
  if (type == transfer.incremental)
    return AnswerType::Incremental;
  return AnswerType::Other;
}

// Reads (and with `remove` deletes) the property, at most `maxBytes` of it.
PropertyAnswer readProperty(const Transfer& transfer, std::size_t maxBytes, bool remove)
{
  PropertyAnswer answer;
  Atom type = None;
  unsigned long items = 0;
  unsigned char* raw = nullptr;
  const long words = static_cast<long>(maxBytes / 4 + 1);
  if (XGetWindowProperty(transfer.display, transfer.window, transfer.property, 0, words, remove ? True : False,
                         AnyPropertyType, &type, &answer.format, &items, &answer.bytesAfter, &raw) != Success)
    return answer;
  const XData data(raw);
  answer.type = answerType(transfer, type);
  // The client library hands out format 16 and 32 items as C shorts and longs.
  const std::size_t itemSize = answer.format == 32 ? sizeof(long) : answer.format == 16 ? sizeof(short) : 1;
  if (raw != nullptr)
    answer.data.assign(reinterpret_cast<char*>(raw), items * itemSize);
  return answer;
}

// The pieces of an incremental transfer, each announced by a new value of the property, until the
// empty piece that ends it.
void readIncrements(const Transfer& transfer, SelectionTransfer& selection)
{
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
    if (!selection.piece(readProperty(transfer, selection.room(), true)))
      return;
  }
}

}  // namespace

SelectionBytes readSelectionText(const char* displayName, std::size_t maxBytes)
{
  const LoopDeadline deadline = LoopClock::now() + readTime();
  const DisplayConnection connection(XOpenDisplay(displayName));
  if (!connection)
    return SelectionBytes();
  Display* display = connection.get();
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  if (XGetSelectionOwner(display, clipboard) == None)
    return SelectionBytes();
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  const Transfer transfer{display,
                          window,
                          XInternAtom(display, "BREVLAN_CLIPBOARD", False),
                          XInternAtom(display, "UTF8_STRING", False),
                          XInternAtom(display, "INCR", False),
                          deadline};
  XConvertSelection(display, clipboard, transfer.text, transfer.property, window, CurrentTime);
  XFlush(display);
  XEvent event;
  if (!waitForEvent(transfer, SelectionNotify, event) || event.xselection.property == None)
    return SelectionBytes();
  SelectionTransfer selection(maxBytes, maxSelectionPieces);
  if (selection.first(readProperty(transfer, maxBytes, false)))
    readIncrements(transfer, selection);
  return selection.result();
}
