// The dialogs of a test run: the line each question leaves in the journal, the answer it gets, and
// when they take the toolkit's place.
#include "ScopedVariable.h"
#include "TempFolder.h"
#include "log/JournalDialogs.h"

#include <wx/defs.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using brevlan::JournalDialogs;

// Each test writes its journal to a temporary file that the environment variable names for the
// test's lifetime. The members must stay in this order, because each one's initializer uses the
// one before it.
class JournalDialogsTest : public testing::Test {
protected:
  // The default dialogs are put back so that later tests do not write to this journal.
  void TearDown() override { brevlan::replaceDialogs(nullptr); }

  testsupport::TempFolder folder;
  const std::string journal = folder / "journal.txt";
  const testsupport::ScopedVariable journalOn{"BREVLAN_TEST_JOURNAL", journal};
};

std::string answerText(const std::optional<wxString>& answer)
{
  // A missing answer prints as <cancelled>, so a cancelled question differs from an empty text
  // answer.
  return answer ? std::string(answer->utf8_str()) : "<cancelled>";
}

TEST_F(JournalDialogsTest, EachQuestionIsOneEscapedLineAndAnsweredAtOnce)
{
  const struct {
    const char* kind;
    std::function<std::string(JournalDialogs&)> ask;  // the answer as text
    std::string line;
    std::string answer;
  } cases[] = {
      {"message box",
       [](JournalDialogs& d) {
         // Newline, tab, CR and backslash are escaped so that each question stays one journal
         // line. 516 is wxOK (4) with wxICON_ERROR (512).
         return std::to_string(
             d.messageBox(nullptr, "Line 1\nTab\there\r \\ end", "Brevlan Media Server", wxOK | wxICON_ERROR));
       },
       "box 516\tBrevlan Media Server\tLine 1\\nTab\\there\\r \\\\ end", std::to_string(wxOK)},
      {"question answered with OK",
       [](JournalDialogs& d) { return std::to_string(d.messageBox(nullptr, "Sure?", "Caption", wxYES_NO | wxCANCEL)); },
       "box 26\tCaption\tSure?", std::to_string(wxOK)},
      {"text entry", [](JournalDialogs& d) { return answerText(d.textEntry(nullptr, "Name?", "Cap\ttion", "Ann\tB")); },
       "prompt Cap\\ttion\tName?\tAnn\\tB", "Ann\tB"},
      {"text entry without default",
       [](JournalDialogs& d) { return answerText(d.textEntry(nullptr, "Name?", "Caption", "")); },
       "prompt Caption\tName?\t", ""},
      {"file", [](JournalDialogs& d) { return answerText(d.chooseFile(nullptr, "Pick\na clip", "/home/a b")); },
       "chooseFile Pick\\na clip\t/home/a b", "<cancelled>"},
      {"folder", [](JournalDialogs& d) { return answerText(d.chooseFolder(nullptr, "Where?", "/tmp")); },
       "chooseFolder Where?\t/tmp", "<cancelled>"},
      {"several log records",
       [](JournalDialogs& d) {
         wxArrayString texts;
         texts.Add("first");
         texts.Add("second");
         // Several records become one box line with the texts joined by an escaped newline. 260 is
         // wxICON_EXCLAMATION (256) with wxOK (4) added.
         d.logRecords(texts, wxArrayInt(), wxArrayLong(), "Brevlan Media Server Warning", wxICON_EXCLAMATION);
         return std::string("<shown>");
       },
       "box 260\tBrevlan Media Server Warning\tfirst\\nsecond", "<shown>"},
      {"save file", [](JournalDialogs& d) { return answerText(d.chooseSaveFile(nullptr, "log", "txt", "log.txt")); },
       "chooseSaveFile log\tlog.txt", "<cancelled>"},
  };
  // Every question is answered at once: message boxes give wxOK even to a Yes/No/Cancel question
  // (style 26), text entry gives its default, and file and folder choices are cancelled.
  JournalDialogs dialogs;
  std::string expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.ask(dialogs), c.answer);
    // The whole journal is compared at the end, so the order of the lines and their newline
    // endings count too.
    expected += c.line + "\n";
  }
  EXPECT_EQ(testsupport::readFile(journal), expected);
}

TEST_F(JournalDialogsTest, TakeTheToolkitsPlaceOnlyInATestRun)
{
  {
    // Without the variable, attaching leaves the toolkit's dialogs in place.
    const testsupport::ScopedVariable journalOff("BREVLAN_TEST_JOURNAL", std::nullopt);
    brevlan::attachDialogJournal();
    EXPECT_EQ(dynamic_cast<JournalDialogs*>(&brevlan::dialogs()), nullptr);
  }

  brevlan::attachDialogJournal();
  EXPECT_NE(dynamic_cast<JournalDialogs*>(&brevlan::dialogs()), nullptr);
  EXPECT_EQ(brevlan::dialogs().messageBox(nullptr, "Started twice", "Brevlan Media Server", wxOK), wxOK);
  // The 4 is wxOK, the only style bit given.
  EXPECT_EQ(testsupport::readFile(journal), "box 4\tBrevlan Media Server\tStarted twice\n");
}

}  // namespace
