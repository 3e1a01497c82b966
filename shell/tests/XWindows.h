#pragma once
// The shell's windows as another X client sees them: found by title, asked to close as a window
// manager would, resized, measured, and sent keys (through xdotool).

#include <string>
#include <vector>

namespace shelltest {

struct XWindow {
  unsigned long id;
  std::string title;
};

// Every top-level window of the display that has a title.
std::vector<XWindow> titledWindows(const std::string& display);

// The first window whose title equals `title`, or 0.
unsigned long windowTitled(const std::string& display, const std::string& title);
// The first window other than `other` whose title equals `title`, or 0.
unsigned long otherWindowTitled(const std::string& display, const std::string& title, unsigned long other);
// The first window whose title begins with `prefix`, or 0.
unsigned long windowTitleStartingWith(const std::string& display, const std::string& prefix);

// Sends WM_DELETE_WINDOW, the close request of a window manager.
void askToClose(const std::string& display, unsigned long window);

void resizeWindow(const std::string& display, unsigned long window, int width, int height);

struct Size {
  int width;
  int height;
};
Size windowSize(const std::string& display, unsigned long window);

// Where the window is on the screen and how large it is.
struct Place {
  int x;
  int y;
  int width;
  int height;
};
Place windowPlace(const std::string& display, unsigned long window);

// True when some client owns the CLIPBOARD selection.
bool clipboardOwned(const std::string& display);

// Focuses the window and types the keys (xdotool key names separated by blanks, e.g. "Tab alt+n").
void sendKeys(const std::string& display, unsigned long window, const std::string& keys);

// Focuses the window and clicks the first mouse button at (x, y) of the window.
void clickInWindow(const std::string& display, unsigned long window, int x, int y);

// The window of the client that owns the CLIPBOARD selection, 0 when none does.
unsigned long clipboardOwnerWindow(const std::string& display);

// Asks the window's client whether it answers (_NET_WM_PING, as a window manager asks) and waits
// for the answer; the milliseconds it took, or -1 when none came within `patienceMs`.
long pingWindow(const std::string& display, unsigned long window, long patienceMs);

// Writes the whole screen as a PNG file (ImageMagick's import).
void screenshot(const std::string& display, const std::string& pngPath);

}  // namespace shelltest
