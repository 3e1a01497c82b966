#pragma once
// Registered window messages on X11: a message is the atom of its name, posted as a ClientMessage.

#include <string>

typedef struct _XDisplay Display;

namespace brevlan {

class WindowMessageDisplay {
public:
  // Opens the display that $DISPLAY names.
  WindowMessageDisplay();
  ~WindowMessageDisplay();
  WindowMessageDisplay(const WindowMessageDisplay&) = delete;
  WindowMessageDisplay& operator=(const WindowMessageDisplay&) = delete;

  bool isOpen() const { return display_ != nullptr; }

  // The message id of a name: the display's atom of that name, made when it does not exist yet.
  unsigned long registerMessage(const std::string& name);

  // Sends the message (format 32, all data words 0) to every top-level window: each child of
  // every screen's root window, mapped or not.
  void postToTopLevelWindows(unsigned long message);

private:
  Display* display_;
};

}  // namespace brevlan
