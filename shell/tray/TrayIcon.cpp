/*
 * Keeps the single notification-area icon in currentTrayIcon and routes its events. A right click
 * refreshes and pops up the application menu the icon owns; a left double click, whether reported
 * as one or assembled by TrayClicks from two left downs, shows the main window on its current
 * page.
 */
#include "tray/TrayIcon.h"

#include "app/AppHooks.h"
#include "icons/AppIcons.h"
#include "menu/AppMenu.h"
#include "windows/PageAddresses.h"

#include <wx/menu.h>
#include <wx/settings.h>

#include <chrono>

namespace brevlan {
namespace {

// Set only by createTrayIcon and cleared by destroyTrayIcon.
TrayIcon* currentTrayIcon = nullptr;

long doubleClickTime()
{
  const int time = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
  // A metric of zero or less means the time is unknown, so 400 ms is used instead.
  return time > 0 ? time : 400;
}

}  // namespace

TrayIcon::TrayIcon() : menu(new wxMenu()), leftClicks(doubleClickTime())
{
  buildAppMenu(menu, false);
  // Opening the Advanced submenu reaches the menu's own handler, not the icon.
  menu->Bind(wxEVT_MENU_OPEN, &TrayIcon::OnMenuOpen, this);
  Bind(wxEVT_TASKBAR_CLICK, &TrayIcon::OnRightUp, this);
  Bind(wxEVT_TASKBAR_LEFT_DOWN, &TrayIcon::OnLeftDown, this);
  Bind(wxEVT_TASKBAR_LEFT_DCLICK, &TrayIcon::OnLeftDoubleClick, this);
  Bind(wxEVT_MENU_OPEN, &TrayIcon::OnMenuOpen, this);
}

TrayIcon::~TrayIcon()
{
  // The icon owns the menu made in its constructor.
  delete menu;
}

void TrayIcon::OnRightUp(wxTaskBarIconEvent&)
{
  refreshAppMenu(menu);
  PopupMenu(menu);
}

void TrayIcon::OnLeftDoubleClick(wxTaskBarIconEvent&)
{
  appHooks().showMainWindow(keepCurrentPage);
}

void TrayIcon::OnLeftDown(wxTaskBarIconEvent& event)
{
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  if (leftClicks.click(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()))
    OnLeftDoubleClick(event);
}

void TrayIcon::OnMenuOpen(wxMenuEvent& event)
{
  // The event's menu may be the Advanced submenu; when it carries none, the top menu is refreshed.
  refreshAppMenu(event.GetMenu() ? event.GetMenu() : menu);
}

TrayIcon* theTrayIcon()
{
  return currentTrayIcon;
}

void createTrayIcon()
{
  if (currentTrayIcon)
    return;
  auto* const icon = new TrayIcon();
  icon->SetIcon(smallTrayIcon(), appDisplayName());
  currentTrayIcon = icon;
}

void destroyTrayIcon()
{
  // Deleting null does nothing, so calling this with no icon is harmless.
  delete currentTrayIcon;
  currentTrayIcon = nullptr;
}

}  // namespace brevlan
