#include "app/AppWiring.h"

#include "app/AppHooks.h"
#include "cmd/GuiCommandTable.h"
#include "log/GuiLogger.h"
#include "log/LogWindow.h"
#include "tray/TrayIcon.h"
#include "update/Updater.h"
#include "windows/WebWindows.h"

#include <wx/taskbar.h>

void wireAppHooks()
{
  AppHooks& hooks = appHooks();
  // Start-up: the logger before anything can log to the user, then the log window when
  // ShowLogOnStart is set, the tray icon, the main window wherever the first window shows, and
  // last the updater's checks.
  hooks.installGuiLogger = brevlan::installGuiLogger;
  hooks.showLogWindow = brevlan::showLogWindow;
  hooks.createTrayIcon = brevlan::createTrayIcon;
  hooks.trayAvailable = [] { return wxTaskBarIcon::IsAvailable(); };
  hooks.showMainWindow = brevlan::showMainWindow;
  hooks.initUpdater = brevlan::initUpdater;
  // Exit: the updater's checks stop first, then the log window and the tray icon go.
  hooks.cleanupUpdater = brevlan::cleanupUpdater;
  hooks.destroyLogWindow = brevlan::destroyLogWindow;
  hooks.destroyTrayIcon = brevlan::destroyTrayIcon;
  // Called from below: the menu's update check and the web windows' bridge calls.
  hooks.checkForUpdate = brevlan::checkForUpdate;
  hooks.runGuiCommand = [](const char* name, wxWindow* caller, brevlan::JsonValue& args, brevlan::JsonValue& result) {
    return brevlan::runGuiCommand(name, caller, args, result);
  };
}
