#pragma once
// A notification area (trayer) on a test X server, and the program's docked icon in it, driven with
// the mouse and keys as a user would (through xdotool).

#include "SpawnedProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace traytest {

// Starts trayer on the display and waits until its panel shows; null when it does not in time.
std::unique_ptr<testsupport::SpawnedProcess> startTrayer(const std::string& display);

// The window id of the program's icon docked in trayer's panel; empty text when none is docked.
std::string dockedIconWindow(const std::string& display);

// Waits until the program's icon has docked; its window id, or empty text.
std::string waitForDockedIcon(const std::string& display);

// Right-clicks the icon; once its menu shows, presses `keys`, taking the screenshot (when named)
// before the last key, so it shows the menu drawn and the item about to be chosen.
testing::AssertionResult useTrayMenu(const std::string& display, const std::string& icon,
                                     const std::vector<std::string>& keys, const std::string& screenshot = {});

}  // namespace traytest
