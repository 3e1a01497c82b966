#pragma once
// The installed program with its pages, and what tests of its settings file look at: the file and
// its folder, the settings store's log records, message boxes, the program's end, and a tray to
// drive its menu.

#include "WebWindowFixture.h"

#include <memory>
#include <string>
#include <vector>

class SettingsProgramFixture : public WebWindowFixture {
protected:
  std::string settingsFolder() const { return configFolder() + "/Brevlan"; }
  std::string settingsPath() const { return settingsFolder() + "/settings.ini"; }
  std::string shellOutput() const;

  // Starts the program with its pages and waits for the main window, on the local page or the
  // server's; 0 when it did not show. `extra` and `launcher` as for start().
  unsigned long startWithMainWindow(const testsupport::EnvironmentChanges& extra = {},
                                    const std::vector<std::string>& launcher = {});

  // Whether a message box of the toolkit or of the program shows or was shown.
  bool anyBox() const;

  // The log records of the settings store.
  std::vector<std::string> settingsRecords() const;

  // Files a write could have left next to the settings file: every name in the folder but the
  // program's own files (and a disk filler's).
  std::vector<std::string> leftovers(const std::string& folderPath) const;

  // Whether the program ends, in time, with status 0.
  bool endedWithStatusZero();

  // A tray on the display, and the program's icon once it has docked there.
  void startTray();
  void waitForIcon();
  // Drives the icon's menu with `keys`.
  testing::AssertionResult useTrayMenu(const std::vector<std::string>& keys);

  std::unique_ptr<testsupport::SpawnedProcess> tray;
  std::string icon;
};
