// The update window as the user meets it: a check with user interface against a local HTTPS feed
// shows "up to date", the newer version with a button that opens its page, or why it failed;
// automatic checks stay silent unless there is something new.
#include "GuiSession.h"
#include "LogCapture.h"
#include "ScopedVariable.h"
#include "TempFolder.h"
#include "UpdateFeedServer.h"
#include "update/UpdateDialog.h"
#include "update/UpdateSettings.h"
#include "update/Updater.h"

#include <Poco/Net/ServerSocket.h>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace brevlan;

// Each test points the updater at its own local HTTPS feed server and records log output. Members
// are built in declaration order, and that order is needed: `server` serves from `folder`, and
// `trustedCertificate` reads the certificate file that `server` provides.
class UpdateWindowTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The host is set before any check runs, so every check in a test asks this fixture's server.
    update::setUpdateHost(server.host());
    collector = std::make_unique<LogCapture>();
  }

  void TearDown() override
  {
    // The updater is cleaned up first, then any window still open is destroyed. The wait that
    // follows is needed because a wxWidgets top-level window's Destroy only queues deletion until
    // idle time. The log capture is dropped only after the window is gone.
    cleanupUpdater();
    if (UpdateDialog* const dialog = UpdateDialog::current())
      dialog->Destroy();
    guitest::runUntil([] { return UpdateDialog::current() == nullptr; });
    collector.reset();
  }

  // The update window's text once it no longer says it is checking, with the line breaks that
  // wrapping added turned back into blanks.
  std::string answer()
  {
    // The dialog is looked up again on every poll, so the window is found even if it did not exist
    // when the wait began.
    const auto settled = [] {
      UpdateDialog* const dialog = UpdateDialog::current();
      return dialog && dialog->IsShown() &&
             !static_cast<wxStaticText*>(dialog->FindWindow("updateMessage"))->GetLabelText().StartsWith("Checking");
    };
    // On a timeout the text "(no answer)" is returned instead of touching a null dialog, so tests
    // can compare against it.
    if (!guitest::runUntil(settled))
      return "(no answer)";
    std::string text = static_cast<wxStaticText*>(UpdateDialog::current()->FindWindow("updateMessage"))
                           ->GetLabelText()
                           .ToStdString(wxConvUTF8);
    // Only a lone newline, with a non-newline character on each side, becomes a blank; each
    // newline of a "\n\n" paragraph break has a newline neighbour and is kept. For example,
    // "a\nb\n\nc" becomes "a b\n\nc". The bounds keep i-1 and i+1 inside the text, so a text
    // shorter than three characters is returned unchanged.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      if (text[i] == '\n' && text[i - 1] != '\n' && text[i + 1] != '\n')
        text[i] = ' ';
    }
    return text;
  }

  wxButton* openPageButton() { return static_cast<wxButton*>(UpdateDialog::current()->FindWindow("openPage")); }

  guitest::GuiSession& session = guitest::GuiSession::get();
  testsupport::TempFolder folder;
  traytest::UpdateFeedServer server{folder.path().string()};
  // SSL_CERT_FILE is pointed at the server's own certificate so that the OpenSSL-based HTTPS
  // client accepts the local server.
  const testsupport::ScopedVariable trustedCertificate{"SSL_CERT_FILE", server.certificateFile()};
  std::unique_ptr<LogCapture> collector;
};

TEST_F(UpdateWindowTest, SameVersionIsUpToDate)
{
  // The newest entry, 2.2.0, equals the running version (the other tests say "you have 2.2.0"), so
  // nothing is offered.
  server.setFeed(traytest::appcastOf({"2.0.0", "2.2.0"}));
  checkForUpdate(true);
  EXPECT_EQ(answer(), "You're up to date!\n\nBrevlan Media Server 2.2.0 is the newest version available.");
  EXPECT_FALSE(openPageButton()->IsShown());
}

TEST_F(UpdateWindowTest, NewerVersionIsOfferedAndItsPageOpensInTheBrowser)
{
  // The browser: a stand-in on PATH that notes the address it is given.
  const std::string bin = folder / "bin";
  std::filesystem::create_directories(bin);
  const std::string opened = folder / "opened.txt";
  // The script writes to a .tmp file and then renames it, so the file at `opened` appears only
  // when it is complete. The existence wait further down therefore never reads a half-written
  // address.
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$@\" > '" << opened << ".tmp' && mv '" << opened << ".tmp' '"
                                   << opened << "'\n";
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  // `bin` is put first on PATH so its xdg-open is the one that runs.
  const testsupport::ScopedVariable path("PATH", bin + ":" + std::getenv("PATH"));

  server.setFeed(traytest::appcastOf({"2.2.0", "2.3.0"}));
  checkForUpdate(true);
  EXPECT_EQ(answer(),
            "A new version of Brevlan Media Server is available!\n\n"
            "Brevlan Media Server 2.3.0 is available; you have 2.2.0.");
  ASSERT_TRUE(openPageButton()->IsShown());
  // The button's command event is delivered straight to it rather than through a pointer click.
  wxCommandEvent click(wxEVT_BUTTON, openPageButton()->GetId());
  click.SetEventObject(openPageButton());
  openPageButton()->ProcessWindowEvent(click);
  ASSERT_TRUE(guitest::runUntil([&] { return std::filesystem::exists(opened); }));
  std::string address;
  std::getline(std::ifstream(opened), address);
  EXPECT_EQ(address, "https://127.0.0.1/release/2.3.0");
}

// In a test run the page is recorded as every address sent to the browser is.
TEST_F(UpdateWindowTest, InATestRunTheOpenedPageIsRecorded)
{
  server.setFeed(traytest::appcastOf({"2.2.0", "2.3.0"}));
  checkForUpdate(true);
  EXPECT_NE(answer(), "(no answer)");
  ASSERT_TRUE(openPageButton()->IsShown());
  const std::string journal = folder / "update-journal.txt";
  {
    // The variable is set only around the click, and the journal is read afterwards without any
    // wait. The record must therefore be written before ProcessWindowEvent returns.
    const testsupport::ScopedVariable journalOn("BREVLAN_TEST_JOURNAL", journal);
    wxCommandEvent click(wxEVT_BUTTON, openPageButton()->GetId());
    click.SetEventObject(openPageButton());
    openPageButton()->ProcessWindowEvent(click);
  }
  std::string line;
  std::getline(std::ifstream(journal), line);
  EXPECT_EQ(line, "browser https://127.0.0.1/release/2.3.0");
}

TEST_F(UpdateWindowTest, FeedThatCannotBeParsedSaysSo)
{
  server.setFeed("<rss><channel><item>");
  checkForUpdate(true);
  const std::string text = answer();
  // rfind(prefix, 0) == 0 is a starts-with test; only the prefix is pinned because the parser's
  // message after it may vary. The whole text is printed when the check fails.
  EXPECT_EQ(text.rfind("Unable to check for updates.\n\nThe update feed is not valid XML: ", 0), 0u) << text;
}

TEST_F(UpdateWindowTest, FeedThatCannotBeFetchedSaysSo)
{
  {
    // Binding port 0 lets the system pick a free port. The socket closes at the end of the block,
    // so nothing listens there when the check runs.
    Poco::Net::ServerSocket closed(Poco::Net::SocketAddress("127.0.0.1", 0));
    update::setUpdateHost("127.0.0.1:" + std::to_string(closed.address().port()));
  }
  checkForUpdate(true);
  const std::string text = answer();
  EXPECT_EQ(text.rfind("Unable to check for updates.\n\nUnable to fetch the update feed: ", 0), 0u) << text;
}

TEST_F(UpdateWindowTest, FailedAutomaticCheckIsOnlyLogged)
{
  server.setFeed("not a feed");
  // For an automatic check, the failure is logged as a wxLOG_Message and no window opens. The
  // nonzero last check time shows that a failed check is still recorded as done.
  initUpdater();
  ASSERT_TRUE(guitest::runUntil([&] {
    for (const auto& record : collector->records) {
      if (record.first == wxLOG_Message &&
          record.second.find("Update check failed: The update feed is not valid XML") != std::string::npos)
        return true;
    }
    return false;
  }));
  EXPECT_EQ(UpdateDialog::current(), nullptr);
  EXPECT_GT(update::lastCheckTime(), 0);
}

TEST_F(UpdateWindowTest, AutomaticCheckShowsANewerVersion)
{
  server.setFeed(traytest::appcastOf({"3.0"}));
  initUpdater();
  EXPECT_EQ(answer(),
            "A new version of Brevlan Media Server is available!\n\n"
            "Brevlan Media Server 3.0 is available; you have 2.2.0.");
}

TEST_F(UpdateWindowTest, AutomaticChecksWaitUntilDueOrSwitchedOn)
{
  server.setFeed(traytest::appcastOf({"3.0"}));
  // The last check was 60 seconds ago and the interval is longer than that, so the first start has
  // no check due.
  update::setLastCheckTime(std::time(nullptr) - 60);
  setUpdaterInterval(86400);
  initUpdater();
  setUpdaterAutoCheck(false);
  // With the time reset to 0 a check would be due, but checks are off by then.
  update::setLastCheckTime(0);
  initUpdater();
  // Neither start asked for a check: none is due, and then checks are off.
  EXPECT_EQ(UpdateDialog::current(), nullptr);
  for (const auto& record : collector->records)
    EXPECT_EQ(record.second.find("Checking for updates"), std::string::npos) << record.second;
  EXPECT_FALSE(getUpdaterAutoCheck());
  EXPECT_EQ(getUpdaterInterval(), 86400);
  setUpdaterInterval(60);
  EXPECT_EQ(getUpdaterInterval(), 60);
  // Switching them on with no check yet made starts one.
  setUpdaterAutoCheck(true);
  EXPECT_NE(answer(), "(no answer)");
}

TEST(UpdaterCallbacks, ShutdownIsAlwaysAllowed)
{
  // updaterCanShutdown answers 1 and takes no state, so no fixture is needed.
  EXPECT_EQ(updaterCanShutdown(), 1);
}

}  // namespace
