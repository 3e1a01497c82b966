// The log window: its lines with their time, what it keeps across closing and deleting, its
// Options menu and the ShowLogOnStart setting, and its saved geometry.
#include "GuiSession.h"
#include "ScopedVariable.h"
#include "ToolRun.h"
#include "log/GuiLogger.h"
#include "log/LogFormatter.h"
#include "log/LogWindow.h"
#include "menu/AppMenuId.h"
#include "server/ServerState.h"
#include "server/Srv.h"
#include "settings/Settings.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <regex>

namespace {

using namespace brevlan;

wxTextCtrl* logText()
{
  for (wxWindow* const child : theLogWindow()->GetFrame()->GetChildren()) {
    if (auto* const text = wxDynamicCast(child, wxTextCtrl))
      return text;
  }
  return nullptr;
}

std::string logContents()
{
  return logText()->GetValue().ToStdString(wxConvUTF8);
}

// Asks the control to be drawn again and runs the event loop until it has been, and the drawing
// has reached the X server.
bool drawnAgain(wxWindow* control)
{
  bool drawn = false;
  GtkWidget* const widget = control->GetHandle();
  const auto noteDrawn = +[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return FALSE;
  };
  const gulong handler = g_signal_connect_after(widget, "draw", G_CALLBACK(noteDrawn), &drawn);
  gtk_widget_queue_draw(widget);
  const bool done = guitest::runUntil([&] { return drawn; });
  g_signal_handler_disconnect(widget, handler);
  gdk_display_sync(gtk_widget_get_display(widget));
  return done;
}

class LogWindowTest : public testing::Test {
protected:
  void SetUp() override
  {
    guitest::GuiSession::get();
    wxLog::SetLogLevel(wxLOG_Info);
    installGuiLogger();
  }
};

TEST(LogFormatterTest, PrefixesTheLocalTime)
{
  const testsupport::ScopedVariable utc("TZ", "UTC");
  tzset();
  // 2026-12-14 14:03:07.250 UTC
  EXPECT_EQ(log::formatLogLine(1797256987250LL, "Server ready"), "[14:03:07] Server ready");
  EXPECT_EQ(log::formatLogLine(1797206400000LL, "a\nb"), "[00:00:00] a\nb");
}

TEST_F(LogWindowTest, ShowsRecordsWithTheirTimeFromGuiLoggerStartedOn)
{
  wxLogMessage("before the window");
  showLogWindow();
  ASSERT_NE(theLogWindow(), nullptr);
  wxFrame* const frame = theLogWindow()->GetFrame();
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->GetTitle(), "Brevlan Log");
  EXPECT_EQ(frame->GetName(), "LogWindow");
  EXPECT_EQ(frame->GetStatusBar(), nullptr);
  EXPECT_TRUE(logText()->GetFont().IsFixedWidth());

  wxLogMessage("Server ready");
  wxLogInfo("an info record");
  wxLogStatus("a status record");
  wxLogDebug("a debug record");
  wxLogTrace("brevlan", "a trace record");
  wxLogMessage("Server error: first line\nsecond line");
  const std::regex expected(
      "\\[\\d\\d:\\d\\d:\\d\\d\\] GUI logger started\n"
      "\\[\\d\\d:\\d\\d:\\d\\d\\] Server ready\n"
      "\\[\\d\\d:\\d\\d:\\d\\d\\] an info record\n"
      "\\[\\d\\d:\\d\\d:\\d\\d\\] a status record\n"
      "\\[\\d\\d:\\d\\d:\\d\\d\\] Server error: first line\nsecond line\n");
  EXPECT_TRUE(std::regex_match(logContents(), expected)) << logContents();

  // What the user sees (kept when BREVLAN_SCREENSHOT_DIR names a folder), once the lines are drawn.
  ASSERT_TRUE(drawnAgain(logText()));
  const std::string shot = guitest::GuiSession::get().folder() + "/log-window.png";
  EXPECT_EQ(traytest::runProgram("import", {"-window", "root", shot}), 0);
  if (const char* keep = std::getenv("BREVLAN_SCREENSHOT_DIR"))
    traytest::runProgram("cp", {shot, keep});
}

TEST_F(LogWindowTest, ClosingHidesAndKeepsTheLinesDeletingLosesThem)
{
  showLogWindow();
  wxLogMessage("kept line");
  wxFrame* const frame = theLogWindow()->GetFrame();
  frame->Close();
  EXPECT_FALSE(frame->IsShown());
  wxLogMessage("logged while hidden");
  showLogWindow();
  EXPECT_EQ(theLogWindow()->GetFrame(), frame);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_NE(logContents().find("kept line"), std::string::npos);
  EXPECT_NE(logContents().find("logged while hidden"), std::string::npos);

  destroyLogWindow();
  EXPECT_EQ(theLogWindow(), nullptr);
  wxLogMessage("lost line");
  destroyLogWindow();
  showLogWindow();
  EXPECT_TRUE(std::regex_match(logContents(), std::regex("\\[\\d\\d:\\d\\d:\\d\\d\\] GUI logger started\n")))
      << logContents();
}

TEST_F(LogWindowTest, ANewWindowOpensAtTheSavedGeometry)
{
  showLogWindow();
  wxFrame* const frame = theLogWindow()->GetFrame();
  frame->SetSize(40, 50, 420, 330);
  const wxSize size = frame->GetSize();
  destroyLogWindow();
  showLogWindow();
  EXPECT_EQ(theLogWindow()->GetFrame()->GetSize(), size);
}

TEST_F(LogWindowTest, OptionsMenuEditsShowLogOnStart)
{
  showLogWindow();
  wxMenuBar* const bar = theLogWindow()->GetFrame()->GetMenuBar();
  const int options = bar->FindMenu("Options");
  ASSERT_NE(options, wxNOT_FOUND);
  EXPECT_EQ(options, static_cast<int>(bar->GetMenuCount()) - 1);
  wxMenu* const menu = bar->GetMenu(options);
  wxMenuItem* const item = menu->FindItem(IdShowLogOnStart);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabel(), "&Show Log On Start");
  EXPECT_TRUE(item->IsCheckable());

  EXPECT_FALSE(getShowLogOnStart());
  menu->SendEvent(IdShowLogOnStart, 1);
  EXPECT_TRUE(getShowLogOnStart());

  item->Check(false);
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
  theLogWindow()->GetFrame()->ProcessWindowEvent(open);
  EXPECT_TRUE(item->IsChecked());

  menu->SendEvent(IdShowLogOnStart, 0);
  EXPECT_FALSE(getShowLogOnStart());
  theLogWindow()->GetFrame()->ProcessWindowEvent(open);
  EXPECT_FALSE(item->IsChecked());
}

// The keys a menu item shows next to its label are the ones GTK bound to its widget: GTK adds the
// stock key of a stock item (Save: Ctrl+S) that the item's own label does not name.
bool showsCtrlS(wxMenuItem& item)
{
  GList* const closures = gtk_widget_list_accel_closures(item.GetMenuItem());
  bool found = false;
  for (GList* at = closures; at != nullptr && !found; at = at->next) {
    auto* const closure = static_cast<GClosure*>(at->data);
    GtkAccelGroup* const group = gtk_accel_group_from_accel_closure(closure);
    const GtkAccelKey* const key =
        group == nullptr
            ? nullptr
            : gtk_accel_group_find(
                  group,
                  [](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean { return candidate == wanted; },
                  closure);
    found = key != nullptr && (key->accel_key == GDK_KEY_s || key->accel_key == GDK_KEY_S) &&
            (key->accel_mods & gtk_accelerator_get_default_mod_mask()) == GDK_CONTROL_MASK;
  }
  g_list_free(closures);
  return found;
}

// Ctrl+S belongs to the server toggle; no item of the log window's menus may show it.
TEST_F(LogWindowTest, NoMenuLabelShowsAKeyThatDoesSomethingElse)
{
  showLogWindow();
  wxMenuBar* const bar = theLogWindow()->GetFrame()->GetMenuBar();
  bool saveFound = false;
  for (size_t menu = 0; menu < bar->GetMenuCount(); ++menu) {
    for (wxMenuItem* const item : bar->GetMenu(menu)->GetMenuItems()) {
      if (item->IsSeparator())
        continue;
      EXPECT_FALSE(showsCtrlS(*item)) << item->GetItemLabel();
      if (item->GetItemLabelText() == "Save As...")
        saveFound = true;
    }
  }
  EXPECT_TRUE(saveFound);
}

}  // namespace

namespace {

// Ctrl+S typed into the log window asks for the server toggle; here, with no server installed
// next to the tests, the start it makes ends in the failed state.
TEST_F(LogWindowTest, CtrlSTogglesTheServer)
{
  ASSERT_EQ(srv::state(), ServerStopped);
  showLogWindow();
  wxFrame* const frame = theLogWindow()->GetFrame();
  ASSERT_TRUE(guitest::runUntil([&] { return frame->IsShownOnScreen(); }));
  std::string window = traytest::programOutput("xdotool", {"search", "--name", "^Brevlan Log$"});
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(traytest::runProgram("xdotool", {"mousemove", "--sync", "--window", window, "50", "50"}), 0);
  ASSERT_EQ(traytest::runProgram("xdotool", {"windowfocus", "--sync", window}), 0);
  ASSERT_EQ(traytest::runProgram("xdotool", {"key", "ctrl+s"}), 0);
  EXPECT_TRUE(guitest::runUntil([] { return srv::state() != ServerStopped; }))
      << "Ctrl+S did not reach the server toggle";
}

}  // namespace
