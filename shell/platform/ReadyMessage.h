#pragma once
// Registered window messages on X11: a message name is an atom, a message is a ClientMessage event
// sent to a window.

#include <wx/string.h>

#include <functional>

class wxWindow;

// The atom of the message name on the toolkit's X display; 0 when there is no X display.
unsigned long registerWindowMessage(const wxString& name);

// The X window id of a realized top-level window (realizing it when needed; it stays unmapped).
unsigned long realizedWindowId(wxWindow& window);

// Calls `onMessage` for every ClientMessage of type `messageId` that reaches the X window `windowId`,
// for as long as the object lives. The call happens inside event dispatch: defer real work.
class ClientMessageFilter {
public:
  ClientMessageFilter(unsigned long windowId, unsigned long messageId, std::function<void()> onMessage);
  ~ClientMessageFilter();
  ClientMessageFilter(const ClientMessageFilter&) = delete;
  ClientMessageFilter& operator=(const ClientMessageFilter&) = delete;

  // Whether the event is the awaited message (used by the event filter).
  bool matches(const void* xEvent) const;
  void deliver() const { onMessage(); }

private:
  unsigned long windowId;
  unsigned long messageId;
  std::function<void()> onMessage;
  bool installed = false;
};
