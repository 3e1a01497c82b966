// The Brevlan program with a notification area (trayer) on its X server: the icon docks, and its
// menu, driven by mouse and keys as a user would, starts and stops the test media server, writes
// the settings of its check items and ends the program.
#include "ShellFixture.h"
#include "TrayDriver.h"

#include <signal.h>
#include <sys/wait.h>

namespace {

using testsupport::SpawnedProcess;

class TrayProgram : public ShellFixture {
protected:
  void SetUp() override
  {
    install(installRoot());
    // No server at start-up and no main window: the tray icon is all there is.
    testsupport::writeFile(configFolder() + "/Brevlan/settings.ini", "AutoStartServer=0\nHideOnStart=1\n");
    tray = traytest::startTrayer(xvfb.display());
    ASSERT_TRUE(tray) << "the tray did not show";
    shell = runShell(installRoot(), journalPath());
    ASSERT_FALSE(waitForLine(journalPath(), "started").empty()) << testsupport::readFile(folder / "shell-output.txt");
    icon = traytest::waitForDockedIcon(xvfb.display());
    ASSERT_FALSE(icon.empty()) << "the icon did not dock";
  }

  void useMenu(const std::vector<std::string>& keys, const std::string& screenshot = {})
  {
    ASSERT_TRUE(traytest::useTrayMenu(xvfb.display(), icon, keys, screenshot));
  }

  bool settingsHold(const std::string& line)
  {
    return testsupport::waitUntil(
        [&] {
          return testsupport::readFile(configFolder() + "/Brevlan/settings.ini").find(line + "\n") != std::string::npos;
        },
        std::chrono::seconds(20));
  }

  std::unique_ptr<SpawnedProcess> tray;
  std::unique_ptr<SpawnedProcess> shell;
  std::string icon;
};

TEST_F(TrayProgram, MenuStartsAndStopsTheServerWritesSettingsAndExits)
{
  // Stopped: the first item starts the server.
  useMenu({"Down", "Return"});
  ASSERT_FALSE(waitForLine(journalPath(), "state 2\t").empty()) << testsupport::readFile(journalPath());
  EXPECT_TRUE(std::filesystem::exists(recordPath()));

  // Running: Advanced (after the first item, the four pages, Check For Update and Hide All
  // Windows), then its third item, Auto Start Server, past the enabled Show Server Log.
  useMenu({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Return"},
          folder / "tray-menu-running.png");
  EXPECT_TRUE(settingsHold("AutoStartServer=1"));
  useMenu({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Return"});
  EXPECT_TRUE(settingsHold("HideOnStart=0"));

  // The first item now stops it.
  useMenu({"Down", "Return"});
  EXPECT_FALSE(waitForLine(journalPath(), "state 0\t").empty()) << testsupport::readFile(journalPath());

  // Exit, the last item, ends the program.
  useMenu({"Up", "Return"});
  const std::optional<int> status = shell->waitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// Hidden at start-up with a tray, the program still ends through its exit steps on a termination
// request, whichever of the two it gets.
TEST_F(TrayProgram, ATerminationRequestWhileHiddenEndsTheProgramNormally)
{
  for (const std::string& line : journalLines(journalPath()))
    EXPECT_NE(line.rfind("show MainWindow2", 0), 0u) << "the main window was shown";
  shell->kill(SIGINT);
  const std::optional<int> status = shell->waitForExit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

}  // namespace
