// The program's log target: which levels reach the user, and how (a message box, or the toolkit's
// log window for several records at once), through the program's dialogs.
#include "AnsweringDialogs.h"
#include "GuiSession.h"
#include "log/GuiLogger.h"

#include <wx/dialog.h>

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace brevlan;

TEST(GuiLoggerLevels, OnlyFatalErrorAndWarningReachTheUser)
{
  const std::pair<wxLogLevel, bool> levels[] = {
      {wxLOG_FatalError, true}, {wxLOG_Error, true},   {wxLOG_Warning, true},
      {wxLOG_Message, false},   {wxLOG_Status, false}, {wxLOG_Info, false},
      {wxLOG_Debug, false},     {wxLOG_Trace, false},  {wxLOG_Trace + 3, false}};
  for (const auto& [level, shown] : levels)
    EXPECT_EQ(log::isShownToUser(level), shown) << level;
}

// Message boxes seen while the event loop runs (also inside a modal box's own loop); each is
// answered at once so the program goes on.
struct MessageBoxWatch {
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
      watch.texts.push_back(std::string(gtk_window_get_title(GTK_WINDOW(window)) ?: "") + "|" + (text ? text : ""));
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

// The toolkit's own modal windows seen while the event loop runs; each is closed at once.
struct ModalWindowWatch {
  std::vector<std::string> titles;

  static gboolean look(gpointer data)
  {
    auto& watch = *static_cast<ModalWindowWatch*>(data);
    const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    for (wxWindow* const window : windows) {
      auto* const dialog = dynamic_cast<wxDialog*>(window);
      if (dialog == nullptr || !dialog->IsModal())
        continue;
      watch.titles.push_back(dialog->GetTitle().ToStdString(wxConvUTF8));
      dialog->EndModal(wxID_OK);
    }
    return G_SOURCE_CONTINUE;
  }

  ModalWindowWatch() : source(g_timeout_add(50, &ModalWindowWatch::look, this)) {}
  ~ModalWindowWatch() { g_source_remove(source); }

  guint source;
};

class GuiLoggerTest : public testing::Test {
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
  EXPECT_NE(watch.texts[0].find("Unable to stop external server process."), std::string::npos) << watch.texts[0];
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

TEST_F(GuiLoggerTest, SeveralRecordsAtOnceShowTheToolkitsLogWindow)
{
  ModalWindowWatch watch;
  wxLogWarning("first warning");
  wxLogError("then an error");
  // Returns once the window has been closed.
  wxLog::FlushActive();
  ASSERT_EQ(watch.titles.size(), 1u);
  EXPECT_EQ(watch.titles[0], "Brevlan Media Server Error");
}

TEST_F(GuiLoggerTest, WhatReachesTheUserGoesThroughTheProgramsDialogs)
{
  AnsweringDialogs dialogs;
  wxLogWarning("alone");
  wxLog::FlushActive();
  wxLogWarning("first warning");
  wxLogError("then an error");
  wxLog::FlushActive();
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].kind, "box");
  EXPECT_EQ(dialogs.asked[0].text, "alone");
  EXPECT_EQ(dialogs.asked[0].caption, "Brevlan Media Server Warning");
  EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_EXCLAMATION);
  EXPECT_EQ(dialogs.asked[1].kind, "records");
  EXPECT_EQ(dialogs.asked[1].text, "first warning\nthen an error");
  EXPECT_EQ(dialogs.asked[1].caption, "Brevlan Media Server Error");
  EXPECT_EQ(dialogs.asked[1].style, wxICON_STOP);
}

}  // namespace
