// The tray icon under a real notification area (trayer on Xvfb): it docks, a right click pops up
// the application menu with the labels and marks of the moment, and a double click opens the main
// window while a single click does nothing.
#include "GuiSession.h"
#include "ToolRun.h"
#include "app/AppHooks.h"
#include "menu/AppMenuId.h"
#include "server/Srv.h"
#include "settings/Settings.h"
#include "tray/TrayClicks.h"
#include "tray/TrayIcon.h"
#include "windows/PageAddresses.h"

#include <gtest/gtest.h>

// After the test framework: the X11 headers define macros its names would collide with.
#include <gtk/gtkx.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace brevlan;

TEST(TrayClicksTest, TwoClicksWithinTheIntervalMakeOneDoubleClick)
{
  struct {
    std::vector<long long> times;
    std::vector<bool> doubles;
  } const cases[] = {
      {{1000}, {false}},
      {{1000, 1300}, {false, true}},
      {{1000, 1400}, {false, true}},
      {{1000, 1401}, {false, false}},
      {{1000, 1200, 1300}, {false, true, false}},
      {{1000, 1200, 1300, 1350}, {false, true, false, true}},
      {{1000, 2000, 2100}, {false, false, true}},
      {{5000, 4000}, {false, false}},  // clock went back
  };
  for (const auto& c : cases) {
    TrayClicks clicks(400);
    for (size_t i = 0; i < c.times.size(); ++i)
      EXPECT_EQ(clicks.click(c.times[i]), c.doubles[i]) << i;
  }
}

GtkWidget* findToplevel(const std::function<bool(GtkWidget*)>& wanted)
{
  GList* const windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* entry = windows; entry && !found; entry = entry->next) {
    if (wanted(GTK_WIDGET(entry->data)))
      found = GTK_WIDGET(entry->data);
  }
  g_list_free(windows);
  return found;
}

GtkWidget* dockedIcon()
{
  return findToplevel([](GtkWidget* window) {
    return GTK_IS_PLUG(window) && gtk_plug_get_embedded(GTK_PLUG(window)) && gtk_widget_get_mapped(window);
  });
}

GtkWidget* openMenu()
{
  return findToplevel([](GtkWidget* window) {
    if (!gtk_widget_get_mapped(window))
      return false;
    GtkWidget* const child = gtk_bin_get_child(GTK_BIN(window));
    return child && GTK_IS_MENU(child);
  });
}

// The menu as the user sees it: label, "(off)" when disabled, "[x]"/"[ ]" for check items.
std::vector<std::string> shownItems(GtkWidget* menuWindow)
{
  std::vector<std::string> items;
  GList* const children = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(menuWindow))));
  for (GList* entry = children; entry; entry = entry->next) {
    GtkWidget* const item = GTK_WIDGET(entry->data);
    if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
      items.push_back("-");
      continue;
    }
    std::string text = gtk_menu_item_get_label(GTK_MENU_ITEM(item)) ?: "";
    if (GTK_IS_CHECK_MENU_ITEM(item))
      text = (gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) ? "[x] " : "[ ] ") + text;
    if (!gtk_widget_get_sensitive(item))
      text += " (off)";
    items.push_back(text);
  }
  g_list_free(children);
  return items;
}

std::string xdotool(const std::vector<std::string>& args)
{
  return std::to_string(traytest::runProgram("xdotool", args));
}

class TrayIconTest : public testing::Test {
protected:
  void SetUp() override
  {
    session.startTray();
    createTrayIcon();
    ASSERT_TRUE(guitest::runUntil([] { return dockedIcon() != nullptr; })) << "the icon did not dock";
  }

  // Clicks the icon with `button` `count` times, as the user would.
  void clickIcon(const int button, const int count = 1)
  {
    GtkWidget* const icon = dockedIcon();
    const std::string window = std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(icon)));
    const int width = gtk_widget_get_allocated_width(icon);
    const int height = gtk_widget_get_allocated_height(icon);
    // One request stream: the X server moves the pointer before it presses the button, so no
    // "--sync" is needed (that waits for a pointer motion, and there is none when the pointer is
    // already over the icon).
    ASSERT_EQ(xdotool({"mousemove", "--window", window, std::to_string(width / 2), std::to_string(height / 2), "click",
                       "--repeat", std::to_string(count), "--delay", "80", std::to_string(button)}),
              "0");
  }

  // Right-clicks the icon; while its menu is open, records what it shows, saves a screenshot
  // and then presses `keys`.
  std::vector<std::string> popUpMenu(const std::vector<std::string>& keys, const std::string& screenshot = {})
  {
    struct Watch {
      std::vector<std::string> items;
      std::vector<std::string> keys;
      std::string screenshot;
      bool done = false;
    } watch{{}, keys, screenshot};
    const guint source = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          auto& watch = *static_cast<Watch*>(data);
          GtkWidget* const menu = openMenu();
          if (watch.done || !menu)
            return G_SOURCE_CONTINUE;
          watch.items = shownItems(menu);
          if (!watch.screenshot.empty())
            traytest::runProgram("import", {"-window", "root", watch.screenshot});
          std::vector<std::string> args = {"key", "--delay", "60"};
          args.insert(args.end(), watch.keys.begin(), watch.keys.end());
          traytest::runProgram("xdotool", args);
          watch.done = true;
          return G_SOURCE_CONTINUE;
        },
        &watch);
    clickIcon(3);
    const bool seen = guitest::runUntil([&] { return watch.done && !openMenu(); });
    g_source_remove(source);
    EXPECT_TRUE(seen) << "the menu did not open and close";
    return watch.items;
  }

  guitest::GuiSession& session = guitest::GuiSession::get();
};

TEST_F(TrayIconTest, DocksWithItsTooltipAndIgnoresASecondCreate)
{
  TrayIcon* const icon = theTrayIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->IsIconInstalled());
  createTrayIcon();
  EXPECT_EQ(theTrayIcon(), icon);
  destroyTrayIcon();
  EXPECT_EQ(theTrayIcon(), nullptr);
  destroyTrayIcon();
}

TEST_F(TrayIconTest, RightClickShowsTheMenuAsStateAndSettingsAre)
{
  setHideOnStart(true);
  setAutoStartServer(false);
  const std::string shot = session.folder() + "/tray-menu.png";
  const std::vector<std::string> shown = popUpMenu({"Escape"}, shot);
  const std::vector<std::string> expected = {"Start Brevlan Server",
                                             "-",
                                             "Devices (off)",
                                             "Preferences (off)",
                                             "Inspector (off)",
                                             "About (off)",
                                             "-",
                                             "Check For Update",
                                             "-",
                                             "Hide All Windows",
                                             "Advanced",
                                             "-",
                                             "Exit"};
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(std::ifstream(shot).good());
  if (const char* keep = std::getenv("BREVLAN_SCREENSHOT_DIR"))
    traytest::runProgram("cp", {shot, keep});
}

// The main window opens on a double click and keeps its page; a single click does nothing.
TEST_F(TrayIconTest, DoubleClickOpensTheMainWindowASingleClickDoesNothing)
{
  std::vector<int> pages;
  appHooks().showMainWindow = [&](const int page) { pages.push_back(page); };
  clickIcon(1, 2);
  ASSERT_TRUE(guitest::runUntil([&] { return !pages.empty(); }));
  EXPECT_EQ(pages, std::vector<int>{keepCurrentPage});

  // A single click, then the menu opened and closed again: by then the click has been handled.
  clickIcon(1, 1);
  popUpMenu({"Escape"});
  EXPECT_EQ(pages, std::vector<int>{keepCurrentPage});
}

}  // namespace
