#pragma once
// The notification-area icon and its pop-up application menu.

#include "tray/TrayClicks.h"

#include <wx/taskbar.h>

class wxMenu;
class wxMenuEvent;

namespace brevlan {

class TrayIcon : public wxTaskBarIcon {
public:
  TrayIcon();
  ~TrayIcon() override;

  // The application menu in tray form, built once.
  wxMenu* menu;

  // Right button: pops up the menu, brought up to date first.
  void OnRightUp(wxTaskBarIconEvent& event);
  // Double click: the main window, keeping its page.
  void OnLeftDoubleClick(wxTaskBarIconEvent& event);
  // A menu or its Advanced submenu opens: refresh it.
  void OnMenuOpen(wxMenuEvent& event);

private:
  // GTK reports each left click as a "left down" of its own; two in time make a double click.
  void OnLeftDown(wxTaskBarIconEvent& event);

  TrayClicks leftClicks;
};

// The one tray icon, or null.
TrayIcon* theTrayIcon();

// Creates the tray icon once (later calls do nothing).
void createTrayIcon();

// Removes the tray icon; nothing when there is none.
void destroyTrayIcon();

}  // namespace brevlan
