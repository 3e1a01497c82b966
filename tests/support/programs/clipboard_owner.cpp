// Another X client that owns the clipboard and answers conversions the way a test asks: well,
// badly or slowly. It writes "owning" to standard output once it owns the clipboard and serves
// until it is ended.
//   clipboard_owner MODE [WINDOW]
// MODE is one of
//   text=FILE          the file's bytes as UTF8_STRING
//   incr-text=FILE     the file's bytes in pieces of 1 MiB (an incremental transfer)
//   incr-size=TEXT     an incremental transfer whose size is TEXT with format 8, not a 32-bit number
//   incr-size-format=F an incremental transfer of ["k","v"] whose size is the 8 bytes of a C long
//                      holding its length, in items of format F (8 or 16) instead of one 32-bit item
//   incr-bytewise=N    an incremental transfer of ["k","xx...x"], N bytes in all, one byte a piece
//   type-string        the text ["k","v"] with the type STRING instead of UTF8_STRING
//   format16           the text ["k","v"] as UTF8_STRING with format 16
//   no-property        a notice naming the property, which it never writes
//   piece-gone         an incremental transfer whose first piece is deleted as soon as it is written
//   slow-incr          an incremental transfer of 1 byte every 500 ms for 30 s
//   silent             no answer at all
// WINDOW (a number, 0x for hexadecimal) is the window named as the owner instead of one of its own,
// as a client may name any window; the requests still come to this client.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Atoms {
  Atom clipboard, utf8, incr, targets;
};

std::string fileBytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void notify(Display* display, const XSelectionRequestEvent& request, Atom property)
{
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, 0, &reply);
  XFlush(display);
}

void put(Display* display, const XSelectionRequestEvent& request, Atom type, int format, const std::string& bytes)
{
  const int items = static_cast<int>(bytes.size() / (format / 8));
  XChangeProperty(display, request.requestor, request.property, type, format, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), items);
}

// Waits until the requestor deletes its property (it took the piece); false after `patience`.
bool waitForDelete(Display* display, const XSelectionRequestEvent& request, std::chrono::milliseconds patience)
{
  const Clock::time_point deadline = Clock::now() + patience;
  XEvent event;
  while (Clock::now() < deadline) {
    while (XCheckTypedWindowEvent(display, request.requestor, PropertyNotify, &event)) {
      if (event.xproperty.atom == request.property && event.xproperty.state == PropertyDelete)
        return true;
    }
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    ::poll(&descriptor, 1, 50);
    XPending(display);
  }
  return false;
}

// Announces an incremental transfer of `size` bytes: one 32-bit item as the protocol has it, or
// with `sizeFormat` 8 or 16 the same bytes in items of that format.
void announceIncrement(Display* display, const Atoms& atoms, const XSelectionRequestEvent& request, long size,
                       int sizeFormat = 32)
{
  XSelectInput(display, request.requestor, PropertyChangeMask);
  if (sizeFormat == 32)
    XChangeProperty(display, request.requestor, request.property, atoms.incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
  else
    put(display, request, atoms.incr, sizeFormat, std::string(reinterpret_cast<const char*>(&size), sizeof size));
  notify(display, request, request.property);
}

void sendPieces(Display* display, const Atoms& atoms, const XSelectionRequestEvent& request, const std::string& text,
                std::size_t pieceSize, std::chrono::milliseconds pause, int sizeFormat = 32)
{
  announceIncrement(display, atoms, request, static_cast<long>(text.size()), sizeFormat);
  for (std::size_t at = 0; at <= text.size(); at += pieceSize) {
    if (!waitForDelete(display, request, std::chrono::seconds(40)))
      return;
    std::this_thread::sleep_for(pause);
    put(display, request, atoms.utf8, 8, text.substr(at, pieceSize));
    XFlush(display);
    if (at == text.size())
      return;
  }
  if (waitForDelete(display, request, std::chrono::seconds(40)))
    put(display, request, atoms.utf8, 8, std::string());
  XFlush(display);
}

void answer(Display* display, const Atoms& atoms, const std::string& mode, const XSelectionRequestEvent& request)
{
  const std::string sample = "[\"k\",\"v\"]";
  std::string value;
  const auto option = [&](const std::string& name) {
    if (mode.compare(0, name.size(), name) != 0)
      return false;
    value = mode.substr(name.size());
    return true;
  };
  if (mode == "silent")
    return;
  if (option("text=")) {
    put(display, request, atoms.utf8, 8, fileBytes(value));
    notify(display, request, request.property);
  } else if (option("incr-text=")) {
    sendPieces(display, atoms, request, fileBytes(value), 1 << 20, std::chrono::milliseconds(0));
  } else if (option("incr-size=")) {
    put(display, request, atoms.incr, 8, value);
    notify(display, request, request.property);
  } else if (option("incr-size-format=")) {
    sendPieces(display, atoms, request, sample, sample.size(), std::chrono::milliseconds(0), std::atoi(value.c_str()));
  } else if (option("incr-bytewise=")) {
    const std::string head = "[\"k\",\"", tail = "\"]";
    const std::size_t size = std::strtoul(value.c_str(), nullptr, 10);
    const std::string text = head + std::string(size - head.size() - tail.size(), 'x') + tail;
    sendPieces(display, atoms, request, text, 1, std::chrono::milliseconds(0));
  } else if (mode == "type-string") {
    put(display, request, XA_STRING, 8, sample);
    notify(display, request, request.property);
  } else if (mode == "format16") {
    put(display, request, atoms.utf8, 16, sample + " ");
    notify(display, request, request.property);
  } else if (mode == "no-property") {
    notify(display, request, request.property);
  } else if (mode == "piece-gone") {
    announceIncrement(display, atoms, request, 9);
    if (!waitForDelete(display, request, std::chrono::seconds(40)))
      return;
    put(display, request, atoms.utf8, 8, sample);
    XDeleteProperty(display, request.requestor, request.property);
    XFlush(display);
  } else if (mode == "slow-incr") {
    sendPieces(display, atoms, request, std::string(60, 'x'), 1, std::chrono::milliseconds(500));
  }
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: clipboard_owner MODE [WINDOW]\n");
    return 2;
  }
  const std::string mode = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return 1;
  const Atoms atoms{XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                    XInternAtom(display, "INCR", False), XInternAtom(display, "TARGETS", False)};
  const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Window named = argc > 2 ? std::strtoul(argv[2], nullptr, 0) : own;
  XSetSelectionOwner(display, atoms.clipboard, named, CurrentTime);
  XSync(display, False);
  std::cout << "owning" << std::endl;
  while (true) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest && event.xselectionrequest.selection == atoms.clipboard)
      answer(display, atoms, mode, event.xselectionrequest);
  }
}
