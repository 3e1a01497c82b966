#pragma once
// The pieces that start-up and exit run in a fixed order but that live elsewhere in the program
// (log window, tray icon, main window, updater). Each piece fills its entry from a start-up
// constructor in its own file; an empty entry is skipped.

#include <functional>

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
};

AppHooks& appHooks();
