#pragma once
// What the parts below the app reach of it, the one header of app/ that any part may include (it
// includes nothing of the shell's): the program's name, its end, and the pieces that live higher
// up than their callers. Those are the ones start-up and exit run in a fixed order (log window,
// tray icon, main window, updater) and the ones the menu and the web windows call (the log
// window, an update check, the bridge commands). wireAppHooks (AppWiring.h) fills every entry at
// start-up; an entry left empty stops the start.

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace brevlan {
class JsonValue;
}

struct AppHooks {
  std::function<void()> installGuiLogger;
  std::function<void()> showLogWindow;
  std::function<void()> createTrayIcon;
  std::function<bool()> trayAvailable;
  std::function<void(int page)> showMainWindow;
  std::function<void()> initUpdater;
  std::function<void()> cleanupUpdater;
  std::function<void()> destroyLogWindow;
  std::function<void()> destroyTrayIcon;
  std::function<void(bool withUi)> checkForUpdate;
  // Runs the program's bridge command `name` for the page of `caller`; its error text, empty on success.
  std::function<wxString(const char* name, wxWindow* caller, brevlan::JsonValue& args, brevlan::JsonValue& result)>
      runGuiCommand;
};

AppHooks& appHooks();

// The name of the first entry of `hooks` that is empty; nullptr when every entry is filled.
const char* missingAppHook(const AppHooks& hooks);

namespace app {

// Queues the program's end on the event loop; the caller finishes first.
void quit();

}  // namespace app

// "Brevlan Media Server": the caption of every message box and the main window's title.
wxString appDisplayName();
