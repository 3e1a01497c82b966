/*
 * Holds the single AppHooks table and checks it for empty entries. It also provides the
 * program-wide quit and display-name calls that lower parts reach through this header.
 */
#include "app/AppHooks.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <utility>

AppHooks& appHooks()
{
  static AppHooks hooks;
  return hooks;
}

const char* missingAppHook(const AppHooks& hooks)
{
  // The pairs follow the struct's declaration order, so the first empty entry named is the
  // earliest one declared.
  const std::pair<const char*, bool> entries[] = {
      {"installGuiLogger", static_cast<bool>(hooks.installGuiLogger)},
      {"showLogWindow", static_cast<bool>(hooks.showLogWindow)},
      {"createTrayIcon", static_cast<bool>(hooks.createTrayIcon)},
      {"trayAvailable", static_cast<bool>(hooks.trayAvailable)},
      {"showMainWindow", static_cast<bool>(hooks.showMainWindow)},
      {"initUpdater", static_cast<bool>(hooks.initUpdater)},
      {"cleanupUpdater", static_cast<bool>(hooks.cleanupUpdater)},
      {"destroyLogWindow", static_cast<bool>(hooks.destroyLogWindow)},
      {"destroyTrayIcon", static_cast<bool>(hooks.destroyTrayIcon)},
      {"checkForUpdate", static_cast<bool>(hooks.checkForUpdate)},
      {"runGuiCommand", static_cast<bool>(hooks.runGuiCommand)},
  };
  for (const auto& [name, filled] : entries) {
    if (!filled)
      return name;
  }
  return nullptr;
}

namespace app {

void quit()
{
  // CallAfter queues wxExit on the event loop, so the current handler finishes before the program
  // starts to end.
  wxTheApp->CallAfter([] { wxExit(); });
}

}  // namespace app

wxString appDisplayName()
{
  return wxTheApp->GetAppDisplayName();
}
