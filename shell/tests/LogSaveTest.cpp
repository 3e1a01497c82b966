// The log window's "Save As..." with its questions answered by a stand-in: the file asked for, a new
// file written with the window's text, an existing one appended to, overwritten or left as the user
// answers, and a file that cannot be written reported.
#include "AnsweringDialogs.h"
#include "GuiSession.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "log/LogWindow.h"
#include "menu/AppMenuId.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace brevlan;

class LogSave : public testing::Test {
protected:
  void SetUp() override
  {
    guitest::GuiSession::get();
    wxLog::SetLogLevel(wxLOG_Info);
    // The window passes records on to the capture, which keeps them from any message box.
    capture = std::make_unique<LogCapture>();
    showLogWindow();
    wxLogMessage("first line");
    wxLogMessage("second line");
  }
  void TearDown() override
  {
    destroyLogWindow();
    capture.reset();
  }

  // The menu item "Save As..." chosen.
  void save()
  {
    wxCommandEvent chosen(wxEVT_MENU, IdSaveLog);
    theLogWindow()->GetFrame()->ProcessWindowEvent(chosen);
  }

  // The window's text as it shows it.
  static std::string shown()
  {
    for (wxWindow* const child : theLogWindow()->GetFrame()->GetChildren()) {
      if (auto* const text = wxDynamicCast(child, wxTextCtrl))
        return text->GetValue().ToStdString(wxConvUTF8);
    }
    return "(no text)";
  }

  // Holds the window's records in order, each on a line of its own.
  static void expectTheLog(const std::string& saved)
  {
    const size_t first = saved.find("] first line\n");
    EXPECT_NE(first, std::string::npos) << saved;
    EXPECT_NE(saved.find("] second line\n", first), std::string::npos) << saved;
  }

  std::unique_ptr<LogCapture> capture;
  AnsweringDialogs dialogs;
  testsupport::TempFolder folder;
};

TEST_F(LogSave, AsksForALogFileAndWritesANewOneWithoutAQuestion)
{
  const std::string path = folder / "saved log.txt";
  dialogs.pathOrText = wxString::FromUTF8(path);
  const std::string before = shown();
  save();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].kind, "save");
  EXPECT_EQ(dialogs.asked[0].text, "log");
  EXPECT_EQ(dialogs.asked[0].caption, "txt");
  EXPECT_EQ(dialogs.asked[0].extra, "log.txt");
  const std::string saved = testsupport::readFile(path);
  EXPECT_EQ(saved.rfind(before, 0), 0u) << saved;
  expectTheLog(saved);
  // The window shows where its text went.
  EXPECT_TRUE(capture->has(wxLOG_Status, "Log saved to the file '" + path + "'."));
  EXPECT_NE(shown().find("] Log saved to the file '" + path + "'."), std::string::npos) << shown();
}

TEST_F(LogSave, ACancelledSaveWritesNothing)
{
  save();
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(LogSave, AnExistingFileIsAppendedToOverwrittenOrLeftAsAnswered)
{
  const struct {
    const char* answer;
    int button;
    bool keepsOld;
    bool writesLog;
  } cases[] = {
      {"Yes appends", wxYES, true, true},
      {"No overwrites", wxNO, false, true},
      {"Cancel leaves the file", wxCANCEL, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string path = folder / (std::string(c.answer) + ".txt");
    testsupport::writeFile(path, "old\n");
    dialogs.asked.clear();
    dialogs.pathOrText = wxString::FromUTF8(path);
    dialogs.boxAnswer = c.button;
    save();
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, "Append log to file '" + path + "' (choosing [No] will overwrite it)?");
    EXPECT_EQ(dialogs.asked[1].caption, "Question");
    EXPECT_EQ(dialogs.asked[1].style, wxICON_QUESTION | wxYES_NO | wxCANCEL);
    const std::string saved = testsupport::readFile(path);
    EXPECT_EQ(saved.rfind("old\n", 0) == 0, c.keepsOld) << saved;
    EXPECT_EQ(saved.find("] second line\n") != std::string::npos, c.writesLog) << saved;
    if (c.writesLog)
      expectTheLog(saved.substr(c.keepsOld ? 4 : 0));
  }
}

TEST_F(LogSave, AFileThatCannotBeWrittenIsReported)
{
  for (const std::string& path : {folder / "no such folder/log.txt", folder.path().string()}) {
    SCOPED_TRACE(path);
    capture->records.clear();
    dialogs.pathOrText = wxString::FromUTF8(path);
    dialogs.boxAnswer = wxNO;
    save();
    EXPECT_TRUE(capture->has(wxLOG_Error, "Can't save log contents to file."));
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "no such folder"));
}

}  // namespace
