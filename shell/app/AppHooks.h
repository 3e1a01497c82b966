#pragma once
// The pieces that start-up and exit run in a fixed order but that live elsewhere in the program
// (log window, tray icon, main window, updater). wireAppHooks (AppWiring.h) fills every entry at
// start-up; an entry left empty stops the start.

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

// The name of the first entry of `hooks` that is empty; nullptr when every entry is filled.
const char* missingAppHook(const AppHooks& hooks);
