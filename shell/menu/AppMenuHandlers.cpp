// What each application menu item does.
#include "menu/AppMenu.h"

#include "app/AppHooks.h"
#include "menu/AppMenuId.h"
#include "server/Srv.h"
#include "settings/Settings.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <vector>

namespace brevlan {

void postServerToggle(wxCommandEvent&)
{
  // The toggle runs later from the event loop, after the current menu or key event has been
  // handled.
  wxTheApp->CallAfter([] { srv::toggle(); });
}

void onMenuExit(wxCommandEvent&)
{
  app::quit();
}

void onMenuPage(wxCommandEvent& event)
{
  // Each page id maps to the index 0 to 3 passed to showMainWindow; an id not in the table does
  // nothing.
  const int pages[][2] = {{IdDevices, 0}, {IdPreferences, 1}, {IdInspector, 2}, {IdAbout, 3}};
  for (const auto& [id, page] : pages) {
    if (event.GetId() == id) {
      appHooks().showMainWindow(page);
      return;
    }
  }
}

void onMenuHideAll(wxCommandEvent&)
{
  // The log window goes through the hooks first, so its own pointer is cleared as well.
  appHooks().destroyLogWindow();
  std::vector<wxWindow*> shown;
  // Shown windows are collected before any is destroyed, so the list is not walked while it
  // changes; hidden windows are left alone.
  for (wxWindow* const window : wxTopLevelWindows) {
    if (window->IsShown())
      shown.push_back(window);
  }
  for (wxWindow* const window : shown)
    window->Destroy();
}

void onMenuCheckUpdate(wxCommandEvent&)
{
  appHooks().checkForUpdate(true);
}

void onMenuAutoStart(wxCommandEvent&)
{
  setAutoStartServer(!getAutoStartServer());
}

void onMenuHideOnStart(wxCommandEvent&)
{
  setHideOnStart(!getHideOnStart());
}

void onMenuResetDialogs(wxCommandEvent&)
{
  setExitMode(0);
}

void onMenuServerLog(wxCommandEvent&)
{
  // Opens the server log path with the desktop's default application.
  wxLaunchDefaultApplication(srv::logFile(), 0);
}

void onMenuGuiLog(wxCommandEvent&)
{
  appHooks().showLogWindow();
}

}  // namespace brevlan
