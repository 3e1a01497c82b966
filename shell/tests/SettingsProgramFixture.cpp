/*
 * Helpers for a fixture that runs the settings program under X and looks at what it leaves behind:
 * its main window, any message box, the Settings records in its journal, stray files next to the
 * settings, its exit status and its tray icon and menu.
 */
#include "SettingsProgramFixture.h"

#include "TrayDriver.h"
#include "XWindows.h"

#include <sys/wait.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The longest that endedWithStatusZero waits for the program to exit.
constexpr std::chrono::seconds endPatience(30);

}  // namespace

std::string SettingsProgramFixture::shellOutput() const
{
  return testsupport::readFile(folder / "shell-output.txt");
}

unsigned long SettingsProgramFixture::startWithMainWindow(const testsupport::EnvironmentChanges& extra,
                                                          const std::vector<std::string>& launcher)
{
  installWithPages();
  start(extra, launcher);
  unsigned long window = 0;
  // Each round tries the titles in order and the first one found wins; the result of waitUntil is
  // ignored, so window stays 0 when no title shows within webPatience.
  testsupport::waitUntil(
      [&] {
        for (const char* title : {"Brevlan: server stopped", "Brevlan media: Home", "Brevlan Media Server"})
          if ((window = shelltest::windowTitled(display(), title)) != 0)
            return true;
        return false;
      },
      webPatience);
  return window;
}

bool SettingsProgramFixture::anyBox() const
{
  for (const shelltest::XWindow& window : shelltest::titledWindows(display()))
    for (const char* kind : {" Information", " Warning", " Error"})
      if (window.title.find(kind) != std::string::npos)
        return true;
  // A box counts if its window title holds one of the kinds, or if any journal line starts with
  // "box ", including the first line.
  return journal().find("\nbox ") != std::string::npos || journal().rfind("box ", 0) == 0;
}

std::vector<std::string> SettingsProgramFixture::settingsRecords() const
{
  std::vector<std::string> records;
  for (const std::string& line : logRecords(journalPath()))
    if (line.find("\tSettings: ") != std::string::npos)
      records.push_back(line);
  return records;
}

std::vector<std::string> SettingsProgramFixture::leftovers(const std::string& folderPath) const
{
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folderPath)) {
    const std::string name = entry.path().filename().string();
    // Only these three names are expected in the folder; any other entry counts as a leftover.
    if (name != "settings.ini" && name != "registry.ini" && name != "filler")
      names.push_back(name);
  }
  return names;
}

bool SettingsProgramFixture::endedWithStatusZero()
{
  const std::optional<int> status = program().waitForExit(endPatience);
  // False when the program has not exited in time, ended by a signal, or exited with a non-zero
  // status.
  return status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

void SettingsProgramFixture::startTray()
{
  tray = traytest::startTrayer(display());
  // As with waitForIcon, a failed ASSERT here returns only from this helper.
  ASSERT_TRUE(tray) << "the tray did not show";
}

void SettingsProgramFixture::waitForIcon()
{
  icon = traytest::waitForDockedIcon(display());
  ASSERT_FALSE(icon.empty()) << "the icon did not dock";
}

testing::AssertionResult SettingsProgramFixture::useTrayMenu(const std::vector<std::string>& keys)
{
  return traytest::useTrayMenu(display(), icon, keys);
}
