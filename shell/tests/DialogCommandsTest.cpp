// alert, confirm, prompt, chooseFile and chooseFolder with their dialogs answered by a stand-in:
// what the user is asked, what the page gets back, and the folder the file dialogs remember.
#include "AnsweringDialogs.h"
#include "CommandCall.h"
#include "GuiSession.h"

#include "TempFolder.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/defs.h>
#include <wx/utils.h>

#include <filesystem>
#include <vector>

namespace {

using commandtest::callCommand;
using commandtest::noResult;
using commandtest::noText;

// Each test gets its own AnsweringDialogs, which records every dialog the commands ask for (text,
// caption, style, extra) and answers with boxAnswer or pathOrText, plus a temporary folder for the
// paths chosen.
class DialogCommands : public testing::Test {
protected:
  // Reaches the GUI session before any test calls a command that opens a dialog.
  DialogCommands() { guitest::GuiSession::get(); }

  // Gives "<unset>" when LastOpenFolder has never been written, so a missing value is told apart
  // from an empty one.
  static wxString lastOpenFolder() { return settingsStore().Read("LastOpenFolder", "<unset>"); }

  AnsweringDialogs dialogs;
  testsupport::TempFolder folder;
};

TEST_F(DialogCommands, AlertShowsTheTextCaptionedWithTheProgramsName)
{
  const auto outcome = callCommand("alert", R"(["Done: 3 files"])");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.result, noResult);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].text, "Done: 3 files");
  EXPECT_EQ(dialogs.asked[0].caption, "Brevlan Media Server");
  EXPECT_EQ(dialogs.asked[0].style, 2053);
}

TEST_F(DialogCommands, ConfirmIsTrueOnlyForOk)
{
  // wxYES also counts as false: only wxOK makes confirm return true.
  const struct {
    int answer;
    const char* result;
  } answers[] = {{wxOK, "true"}, {wxCANCEL, "false"}, {wxYES, "false"}, {wxNO, "false"}};
  for (const auto& answer : answers) {
    dialogs.boxAnswer = answer.answer;
    // A number argument is still asked as text, "12" in the first recorded dialog.
    const auto outcome = callCommand("confirm", "[12]");
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.result, answer.result) << answer.answer;
  }
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.asked[0].text, "12");
  EXPECT_EQ(dialogs.asked[0].style, 1045);
}

TEST_F(DialogCommands, PromptGivesTheTextOnOkAndNullOtherwise)
{
  // A set pathOrText, even an empty one, stands for OK with that text; reset() stands for cancel,
  // which prompt returns as null.
  dialogs.pathOrText = wxString();
  EXPECT_EQ(callCommand("prompt", R"(["Name?"])").result, R"("")");
  dialogs.pathOrText = "Ann \"A\"";
  // Arguments after the default are ignored, and the default "Bob" is what the entry field is
  // filled with.
  EXPECT_EQ(callCommand("prompt", R"(["Name?", "Bob", "ignored", 4])").result, R"("Ann \"A\"")");
  dialogs.pathOrText.reset();
  EXPECT_EQ(callCommand("prompt", R"(["Name?", true])").result, "null");
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked[0].extra, "");  // no default: an empty entry field
  EXPECT_EQ(dialogs.asked[1].extra, "Bob");
  // A non-string default is shown by its JSON text, so true fills the field with "true".
  EXPECT_EQ(dialogs.asked[2].extra, "true");
  EXPECT_EQ(dialogs.asked[2].caption, "Brevlan Media Server");
}

TEST_F(DialogCommands, ChooseFileStartsAtHomeAndRemembersTheChosenFilesFolder)
{
  // A folder name with a space checks that the path reaches the result and the settings whole.
  const std::string chosen = folder / "a b/movie.mkv";
  testsupport::writeFile(chosen, "x");
  dialogs.pathOrText = wxString::FromUTF8(chosen);
  const auto outcome = callCommand("chooseFile", noText);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.result, "\"" + wxString::FromUTF8(chosen) + "\"");
  // chooseFile stores the chosen file's parent folder, not the file.
  EXPECT_EQ(lastOpenFolder(), wxString::FromUTF8(folder / "a b"));

  dialogs.pathOrText.reset();
  // Cancel writes no result; the first argument becomes the dialog's title and any later one is
  // ignored.
  EXPECT_EQ(callCommand("chooseFile", R"(["Pick a movie", "ignored"])").result, noResult);
  EXPECT_EQ(lastOpenFolder(), wxString::FromUTF8(folder / "a b"));  // cancel keeps it

  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].text, "Choose File");
  EXPECT_EQ(dialogs.asked[0].extra, wxGetUserHome(wxString()));
  EXPECT_EQ(dialogs.asked[1].text, "Pick a movie");
  EXPECT_EQ(dialogs.asked[1].extra, wxString::FromUTF8(folder / "a b"));
}

TEST_F(DialogCommands, AFolderThatHasGoneStartsAtHomeAgain)
{
  // chooseFolder first starts at this remembered folder, which still exists; it is then removed
  // before chooseFile runs.
  const std::string gone = folder / "gone";
  std::filesystem::create_directory(gone);
  settingsStore().Write("LastOpenFolder", wxString::FromUTF8(gone));
  callCommand("chooseFolder", noText);
  std::filesystem::remove(gone);
  callCommand("chooseFile", noText);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].text, "Choose Directory");
  EXPECT_EQ(dialogs.asked[0].extra, wxString::FromUTF8(gone));
  // A remembered folder that no longer exists falls back to the user's home folder.
  EXPECT_EQ(dialogs.asked[1].extra, wxGetUserHome(wxString()));
}

TEST_F(DialogCommands, ChooseFolderRemembersTheFolderItself)
{
  // chooseFolder remembers the chosen folder itself, unlike chooseFile, which keeps its parent.
  dialogs.pathOrText = wxString::FromUTF8(folder.path().string());
  const auto outcome = callCommand("chooseFolder", R"(["Where?"])");
  EXPECT_EQ(outcome.result, "\"" + wxString::FromUTF8(folder.path().string()) + "\"");
  EXPECT_EQ(lastOpenFolder(), wxString::FromUTF8(folder.path().string()));
  dialogs.pathOrText.reset();
  EXPECT_EQ(callCommand("chooseFolder", noText).result, noResult);
  EXPECT_EQ(lastOpenFolder(), wxString::FromUTF8(folder.path().string()));
}

}  // namespace
