// The application menu: its items in both forms, what it shows for each server state and setting,
// and the setting each item writes.
#include "CaseName.h"
#include "GuiSession.h"
#include "menu/AppMenu.h"
#include "menu/AppMenuId.h"
#include "menu/AppMenuState.h"
#include "settings/Settings.h"

#include <wx/menu.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace brevlan;

// The menu as text: one entry per item, "-" for a separator, a submenu's items in brackets.
std::string describe(const wxMenu& menu)
{
  std::string text;
  for (const wxMenuItem* const item : menu.GetMenuItems()) {
    if (!text.empty())
      text += " | ";
    if (item->IsSeparator()) {
      text += "-";
      continue;
    }
    // An item without an id of its own, such as the Advanced submenu, gets an automatic id that is
    // not positive and is printed as 0, so the expected text does not depend on it.
    text += std::to_string(item->GetId() > 0 ? item->GetId() : 0) + ":" + item->GetItemLabel().ToStdString();
    if (item->IsCheckable())
      text += "(check)";
    if (item->GetSubMenu())
      text += " [" + describe(*item->GetSubMenu()) + "]";
  }
  return text;
}

// The Advanced submenu as describe prints it; both forms of the menu carry it just before the last
// separator and Exit.
const std::string advanced =
    "0:Advanced [48:Show Gui Log | 80:Show Server Log | - | 128:Auto Start Server(check) | "
    "112:Hide On Start(check) | - | 96:Reset Dialogs]";

class AppMenuTest : public testing::Test {
protected:
  void SetUp() override { guitest::GuiSession::get(); }
};

TEST_F(AppMenuTest, TrayFormHoldsTheTrayItemsInOrder)
{
  wxMenu menu;
  buildAppMenu(&menu, false);
  EXPECT_EQ(describe(menu),
            "32:Start Brevlan Server\tCtrl+S | - | 192:Devices\tCtrl+1 | 208:Preferences\tCtrl+2 | "
            "224:Inspector\tCtrl+3 | 240:About\tCtrl+4 | - | 144:Check For Update | - | "
            "256:Hide All Windows | " +
                advanced + " | - | 16:Exit");
}

TEST_F(AppMenuTest, WindowFormSurroundsTheWindowsOwnItems)
{
  wxMenu menu;
  menu.Append(wxID_CLOSE, "Close");
  // The window's own Close item, appended before building, ends up between separators after New
  // Window. The window form has none of the tray form's page items or Check For Update.
  buildAppMenu(&menu, true);
  EXPECT_EQ(describe(menu), "32:Start Brevlan Server\tCtrl+S | - | 176:New Window\tCtrl+D | - | " +
                                std::to_string(wxID_CLOSE) + ":Close | - | 256:Hide All Windows | " + advanced +
                                " | - | 16:Exit");
}

// With no items of the window's own, a single separator stands between New Window and Hide All
// Windows.
TEST_F(AppMenuTest, WindowFormOfAnEmptyMenuHasNoDoubleSeparator)
{
  wxMenu menu;
  buildAppMenu(&menu, true);
  EXPECT_EQ(describe(menu),
            "32:Start Brevlan Server\tCtrl+S | - | 176:New Window\tCtrl+D | - | "
            "256:Hide All Windows | " +
                advanced + " | - | 16:Exit");
}

// One row of the state table: the server state and three settings given to applyAppMenuState, then
// the toggle's label and enabled state and whether the page items are enabled.
struct StateCase {
  ServerState serverState;
  bool hasServerLog;
  bool hideOnStart;
  bool autoStart;
  const char* toggleLabel;
  bool toggleEnabled;
  bool pagesEnabled;
};

void PrintTo(const StateCase& c, std::ostream* out)
{
  *out << "state " << c.serverState << (c.hasServerLog ? ", server log" : "")
       << (c.hideOnStart ? ", hide on start" : "") << (c.autoStart ? ", auto start" : "");
}

class AppMenuStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(AppMenuStateTest, FollowsServerStateAndSettings)
{
  guitest::GuiSession::get();
  const StateCase& c = GetParam();
  // Each row is checked on both forms, because each form lacks items the other has.
  for (const bool windowForm : {false, true}) {
    wxMenu menu;
    buildAppMenu(&menu, windowForm);
    applyAppMenuState(&menu, {c.serverState, c.hasServerLog, c.hideOnStart, c.autoStart});
    SCOPED_TRACE(windowForm ? "window form" : "tray form");
    EXPECT_EQ(menu.FindItem(IdServerToggle)->GetItemLabel(), c.toggleLabel);
    EXPECT_EQ(menu.FindItem(IdServerToggle)->IsEnabled(), c.toggleEnabled);
    EXPECT_EQ(menu.FindItem(IdShowServerLog)->IsEnabled(), c.hasServerLog);
    EXPECT_EQ(menu.FindItem(IdHideOnStart)->IsChecked(), c.hideOnStart);
    EXPECT_EQ(menu.FindItem(IdAutoStartServer)->IsChecked(), c.autoStart);
    // FindItem gives null for the page items this form lacks, so only the present ones are
    // checked.
    for (const int id : {IdNewWindow, IdDevices, IdPreferences, IdInspector, IdAbout}) {
      if (wxMenuItem* const item = menu.FindItem(id)) {
        EXPECT_EQ(item->IsEnabled(), c.pagesEnabled) << id;
      }
    }
    for (const int id : {IdShowGuiLog, IdResetDialogs, IdHideAllWindows, IdExit})
      EXPECT_TRUE(menu.FindItem(id)->IsEnabled()) << id;
    // Check For Update appears only in the tray form, New Window only in the window form.
    EXPECT_EQ(menu.FindItem(IdCheckForUpdate) != nullptr, !windowForm);
    EXPECT_EQ(menu.FindItem(IdNewWindow) != nullptr, windowForm);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppMenuStateTest,
    testing::Values(StateCase{ServerStopped, false, false, true, "Start Brevlan Server\tCtrl+S", true, false},
                    StateCase{ServerStarting, false, true, false, "Please Wait...", false, false},
                    StateCase{ServerRunning, true, false, false, "Stop Brevlan Server\tCtrl+S", true, true},
                    StateCase{ServerRunning, false, true, true, "Stop Brevlan Server\tCtrl+S", true, true},
                    StateCase{ServerFailed, true, true, true, "Start Brevlan Server\tCtrl+S", true, false}),
    testsupport::CaseName());

// 7 is no ServerState the menu knows, so the label and disabled state left by ServerStarting must
// stay. The call with a null menu must return without crashing.
TEST_F(AppMenuTest, AnUnknownStateLeavesTheToggleAlone)
{
  wxMenu menu;
  buildAppMenu(&menu, false);
  applyAppMenuState(&menu, {ServerStarting, false, false, false});
  applyAppMenuState(&menu, {static_cast<ServerState>(7), false, false, false});
  EXPECT_EQ(menu.FindItem(IdServerToggle)->GetItemLabel(), "Please Wait...");
  EXPECT_FALSE(menu.FindItem(IdServerToggle)->IsEnabled());
  applyAppMenuState(nullptr, {});
}

// refreshAppMenu reads the stored settings itself. With no server log known, Show Server Log stays
// disabled.
TEST_F(AppMenuTest, RefreshShowsTheStoredSettings)
{
  wxMenu menu;
  buildAppMenu(&menu, false);
  setHideOnStart(true);
  setAutoStartServer(false);
  refreshAppMenu(&menu);
  EXPECT_TRUE(menu.FindItem(IdHideOnStart)->IsChecked());
  EXPECT_FALSE(menu.FindItem(IdAutoStartServer)->IsChecked());
  EXPECT_FALSE(menu.FindItem(IdShowServerLog)->IsEnabled());
}

// The items that edit settings, sent as the toolkit sends a chosen item (from the Advanced
// submenu, whose commands reach the handlers bound on the parent menu).
TEST_F(AppMenuTest, ItemsWriteTheirSettings)
{
  // Settings are reset for each form so that both start from the stored defaults: Auto Start
  // Server on, Hide On Start off.
  for (const bool windowForm : {false, true}) {
    guitest::GuiSession::get().resetSettings();
    wxMenu menu;
    buildAppMenu(&menu, windowForm);
    wxMenu* advancedMenu = nullptr;
    // FindItem reports the menu that holds the item. It must be the Advanced submenu rather than
    // the top menu, so the events start where a chosen item's would.
    menu.FindItem(IdAutoStartServer, &advancedMenu);
    ASSERT_NE(advancedMenu, nullptr);
    ASSERT_NE(advancedMenu, &menu);

    EXPECT_TRUE(getAutoStartServer());
    // SendEvent's second argument is the checked state the item reports: 0 unchecks it and 1
    // checks it.
    advancedMenu->SendEvent(IdAutoStartServer, 0);
    EXPECT_FALSE(getAutoStartServer());
    advancedMenu->SendEvent(IdAutoStartServer, 1);
    EXPECT_TRUE(getAutoStartServer());

    EXPECT_FALSE(getHideOnStart());
    advancedMenu->SendEvent(IdHideOnStart, 1);
    EXPECT_TRUE(getHideOnStart());

    // Reset Dialogs must set the exit mode back to 0 from the 2 set here.
    setExitMode(2);
    advancedMenu->SendEvent(IdResetDialogs);
    EXPECT_EQ(getExitMode(), 0);
  }
}

}  // namespace
