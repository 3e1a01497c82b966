// The program's log target: which levels reach the user, and how (a message box).
#include "GuiSession.h"
#include "log/GuiLogger.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace brevlan;

TEST(GuiLoggerLevels, OnlyFatalErrorAndWarningReachTheUser)
{
  const std::pair<wxLogLevel, bool> levels[] = {
      {wxLOG_FatalError, true}, {wxLOG_Error, true},  {wxLOG_Warning, true},
      {wxLOG_Message, false},   {wxLOG_Status, false}, {wxLOG_Info, false},
      {wxLOG_Debug, false},     {wxLOG_Trace, false},  {wxLOG_Trace + 3, false}};
  for (const auto& [level, shown] : levels)
    EXPECT_EQ(log::isShownToUser(level), shown) << level;
}

// Message boxes seen while the event loop runs (also inside a modal box's own loop); each is
// answered at once so the program goes on.
struct MessageBoxWatch
{
  std::vector<std::string> texts;

  static gboolean look(gpointer data)
  {
    auto& watch = *static_cast<MessageBoxWatch*>(data);
    GList* const windows = gtk_window_list_toplevels();
    for (GList* entry = windows; entry; entry = entry->next) {
      GtkWidget* const window = GTK_WIDGET(entry->data);
      if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(window))
        continue;
      gchar* text = nullptr;
      g_object_get(window, "text", &text, nullptr);
      watch.texts.push_back(std::string(gtk_window_get_title(GTK_WINDOW(window)) ?: "") + "|" +
                            (text ? text : ""));
      g_free(text);
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
  }

  MessageBoxWatch() : source(g_timeout_add(50, &MessageBoxWatch::look, this)) {}
  ~MessageBoxWatch() { g_source_remove(source); }

  guint source;
};

class GuiLoggerTest : public testing::Test
{
protected:
  void SetUp() override
  {
    guitest::GuiSession::get();
    wxLog::SetLogLevel(wxLOG_Info);
    installGuiLogger();
  }
};

TEST_F(GuiLoggerTest, AWarningShowsAMessageBox)
{
  MessageBoxWatch watch;
  wxLogWarning("Unable to stop external server process.");
  ASSERT_TRUE(guitest::runUntil([&] { return !watch.texts.empty(); }));
  ASSERT_EQ(watch.texts.size(), 1u);
  EXPECT_NE(watch.texts[0].find("Unable to stop external server process."), std::string::npos)
      << watch.texts[0];
}

TEST_F(GuiLoggerTest, MessagesInfoAndDebugShowNoBox)
{
  MessageBoxWatch watch;
  wxLogMessage("Server ready");
  wxLogInfo("info");
  wxLogDebug("debug");
  // A warning logged after them is the only box, and holds only its own text.
  wxLogWarning("the warning");
  ASSERT_TRUE(guitest::runUntil([&] { return !watch.texts.empty(); }));
  ASSERT_EQ(watch.texts.size(), 1u);
  EXPECT_NE(watch.texts[0].find("the warning"), std::string::npos) << watch.texts[0];
  EXPECT_EQ(watch.texts[0].find("Server ready"), std::string::npos) << watch.texts[0];
}

}  // namespace
