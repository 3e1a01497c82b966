// The Brevlan program with a notification area (trayer) on its X server: the icon docks, and its
// menu, driven by mouse and keys as a user would, starts and stops the test media server, writes
// the settings of its check items and ends the program.
#include "ShellFixture.h"
#include "ToolRun.h"

#include <signal.h>
#include <sys/wait.h>

#include <regex>
#include <sstream>

namespace {

using testsupport::SpawnedProcess;

// The docked icon: the program's window inside trayer's panel in the window tree.
std::string dockedIconWindow(const std::string& display)
{
  std::istringstream tree(traytest::programOutput("xwininfo", {"-display", display, "-root", "-tree"}));
  bool inPanel = false;
  size_t panelIndent = 0;
  for (std::string line; std::getline(tree, line);) {
    const size_t indent = line.find_first_not_of(' ');
    if (line.find("(\"panel\" \"trayer\")") != std::string::npos) {
      inPanel = true;
      panelIndent = indent;
      continue;
    }
    if (inPanel && indent <= panelIndent)
      inPanel = false;
    if (inPanel && line.find("(\"Brevlan\" \"Brevlan\")") != std::string::npos)
      return line.substr(indent, line.find(' ', indent) - indent);
  }
  return {};
}

bool trayerPanelShown(const std::string& display)
{
  return traytest::programOutput("xwininfo", {"-display", display, "-root", "-tree"}).find("(\"panel\" \"trayer\")") !=
         std::string::npos;
}

size_t visibleProgramWindows(const std::string& display)
{
  std::istringstream ids(traytest::programOutput(
      "xdotool", {"search", "--onlyvisible", "--class", "Brevlan"}, {{"DISPLAY", display}}));
  size_t count = 0;
  for (std::string id; std::getline(ids, id);)
    ++count;
  return count;
}

class TrayProgram : public ShellFixture
{
protected:
  void SetUp() override
  {
    install(installRoot());
    // No server at start-up and no main window: the tray icon is all there is.
    testsupport::writeFile(configFolder() + "/Brevlan/settings.ini", "AutoStartServer=0\nHideOnStart=1\n");
    tray = std::make_unique<SpawnedProcess>(
        std::vector<std::string>{"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype",
                                 "request", "--height", "32", "--transparent", "false"},
        testsupport::EnvironmentChanges{{"DISPLAY", xvfb.display()}});
    // The tray must be there when the program starts: without one it shows its main window.
    ASSERT_TRUE(testsupport::waitUntil([&] { return trayerPanelShown(xvfb.display()); }, std::chrono::seconds(20)));
    shell = runShell(installRoot(), journalPath());
    ASSERT_FALSE(waitForLine(journalPath(), "started").empty())
        << testsupport::readFile(folder / "shell-output.txt");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !(icon = dockedIconWindow(xvfb.display())).empty(); },
                                       std::chrono::seconds(20)))
        << "the icon did not dock";
  }

  // Right-clicks the icon; once its menu shows, presses `keys`, taking the screenshot (when named)
  // before the last key, so it shows the menu drawn and the item about to be chosen.
  void useMenu(const std::vector<std::string>& keys, const std::string& screenshot = {})
  {
    const testsupport::EnvironmentChanges env = {{"DISPLAY", xvfb.display()}};
    const size_t before = visibleProgramWindows(xvfb.display());
    ASSERT_EQ(traytest::runProgram("xdotool", {"mousemove", "--window", icon, "8", "8", "click", "3"}, env), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return visibleProgramWindows(xvfb.display()) > before; },
                                       std::chrono::seconds(20)))
        << "the menu did not open";
    const size_t menuWindows = visibleProgramWindows(xvfb.display());
    // A submenu is entered only once the toolkit has shown it on its own, a moment after its item
    // is selected: entering it sooner drops the toolkit's pending pop-up without freeing it, a
    // leak of the toolkit's that the sanitizer run would report against the program.
    std::vector<std::string> args = {"key", "--delay", "80"};
    for (auto key = keys.begin(); key != keys.end() - 1; ++key) {
      if (*key == "Right" && args.size() > 3) {
        ASSERT_EQ(traytest::runProgram("xdotool", args, env), 0);
        args.resize(3);
        ASSERT_TRUE(testsupport::waitUntil([&] { return visibleProgramWindows(xvfb.display()) > menuWindows; },
                                           std::chrono::seconds(20)))
            << "the submenu did not open";
      }
      args.push_back(*key);
    }
    ASSERT_EQ(traytest::runProgram("xdotool", args, env), 0);
    if (!screenshot.empty()) {
      traytest::runProgram("import", {"-window", "root", screenshot}, env);
      if (const char* keep = std::getenv("BREVLAN_SCREENSHOT_DIR"))
        traytest::runProgram("cp", {screenshot, keep});
    }
    ASSERT_EQ(traytest::runProgram("xdotool", {"key", keys.back()}, env), 0);
  }

  bool settingsHold(const std::string& line)
  {
    return testsupport::waitUntil(
        [&] {
          return testsupport::readFile(configFolder() + "/Brevlan/settings.ini").find(line + "\n") !=
                 std::string::npos;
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
  useMenu({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Down",
           "Return"});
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
