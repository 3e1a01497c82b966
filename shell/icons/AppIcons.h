#pragma once
// The program's icons.

#include <wx/icon.h>
#include <wx/iconbndl.h>

// Adds the icon of `group` at `size` pixels to the bundle, when the program carries that size.
void addIconFromResource(wxIconBundle& bundle, int group, int size);

// The program icon at 16, 20, 24, 32, 48 and 64 pixels: web windows and the log window.
const wxIconBundle& windowIcons();
// The notification-area icon at 16, 20, 24 and 32 pixels.
const wxIconBundle& trayIcons();
// The notification-area icon for the system's small-icon size (the next larger when missing).
wxIcon smallTrayIcon();
