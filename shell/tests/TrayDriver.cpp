/*
 * Drives trayer and the program's tray icon on a test X display through xwininfo and xdotool.
 * startTrayer has to succeed before the program starts. dockedIconWindow then finds the icon's
 * window id by scanning the window tree. useTrayMenu opens the icon's menu with a right click and
 * types keys into it, counting the program's visible windows to tell when the menu and its
 * submenus have appeared. Each query spawns a fresh tool, so polling goes through waitUntil with
 * twenty-second limits.
 */
#include "TrayDriver.h"

#include "ToolRun.h"
#include "WaitUntil.h"

#include <cstdlib>
#include <sstream>

namespace traytest {

namespace {

bool trayerPanelShown(const std::string& display)
{
  // The panel is recognised by trayer's class pair as xwininfo prints it, wherever it sits in the
  // tree.
  return programOutput("xwininfo", {"-display", display, "-root", "-tree"}).find("(\"panel\" \"trayer\")") !=
         std::string::npos;
}

// xdotool prints one window id per line, so the line count is the number of visible windows of
// class Brevlan; an open menu raises it.
size_t visibleProgramWindows(const std::string& display)
{
  std::istringstream ids(
      programOutput("xdotool", {"search", "--onlyvisible", "--class", "Brevlan"}, {{"DISPLAY", display}}));
  size_t count = 0;
  for (std::string id; std::getline(ids, id);)
    ++count;
  return count;
}

}  // namespace

std::unique_ptr<testsupport::SpawnedProcess> startTrayer(const std::string& display)
{
  auto tray = std::make_unique<testsupport::SpawnedProcess>(
      std::vector<std::string>{"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                               "--height", "32", "--transparent", "false"},
      testsupport::EnvironmentChanges{{"DISPLAY", display}});
  // The tray must be there when the program starts: without one it shows its main window.
  if (!testsupport::waitUntil([&] { return trayerPanelShown(display); }, std::chrono::seconds(20)))
    return nullptr;
  return tray;
}

std::string dockedIconWindow(const std::string& display)
{
  std::istringstream tree(programOutput("xwininfo", {"-display", display, "-root", "-tree"}));
  bool inPanel = false;
  size_t panelIndent = 0;
  // xwininfo indents children deeper than their parent, so the lines after the panel with a
  // greater indent lie inside it, and the first line back at or above its indent ends it. Inside
  // it, a Brevlan line gives its first word, for example "0x1200003" from "   0x1200003 ...".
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

std::string waitForDockedIcon(const std::string& display)
{
  std::string icon;
  // The assignment inside the condition keeps the last id found, which is empty text on a timeout.
  testsupport::waitUntil([&] { return !(icon = dockedIconWindow(display)).empty(); }, std::chrono::seconds(20));
  return icon;
}

testing::AssertionResult useTrayMenu(const std::string& display, const std::string& icon,
                                     const std::vector<std::string>& keys, const std::string& screenshot)
{
  const testsupport::EnvironmentChanges env = {{"DISPLAY", display}};
  // The count is taken before the click, so a rise above it shows that the menu has opened.
  const size_t before = visibleProgramWindows(display);
  if (runProgram("xdotool", {"mousemove", "--window", icon, "8", "8", "click", "3"}, env) != 0)
    return testing::AssertionFailure() << "the click on the icon failed";
  if (!testsupport::waitUntil([&] { return visibleProgramWindows(display) > before; }, std::chrono::seconds(20)))
    return testing::AssertionFailure() << "the menu did not open";
  const size_t menuWindows = visibleProgramWindows(display);
  // A submenu is entered only once the toolkit has shown it on its own, a moment after its item
  // is selected: entering it sooner drops the toolkit's pending pop-up without freeing it, a
  // leak of the toolkit's that the sanitizer run would report against the program.
  std::vector<std::string> args = {"key", "--delay", "80"};
  // keys must hold at least one key. All but the last are sent in batches with 80 ms between keys.
  // A "Right" that follows pending keys first sends them and waits for the submenu before it is
  // added. For example, Down Down Right Down Return sends "Down Down", waits, then sends "Right
  // Down", and Return is sent alone further down.
  for (auto key = keys.begin(); key != keys.end() - 1; ++key) {
    // More than three arguments means some keys are still pending; a Right with nothing pending is
    // simply added to the batch.
    if (*key == "Right" && args.size() > 3) {
      if (runProgram("xdotool", args, env) != 0)
        return testing::AssertionFailure() << "the keys could not be sent";
      args.resize(3);
      if (!testsupport::waitUntil([&] { return visibleProgramWindows(display) > menuWindows; },
                                  std::chrono::seconds(20)))
        return testing::AssertionFailure() << "the submenu did not open";
    }
    args.push_back(*key);
  }
  if (runProgram("xdotool", args, env) != 0)
    return testing::AssertionFailure() << "the keys could not be sent";
  // The exit codes of import and cp are not checked, so a failed screenshot does not fail the
  // call.
  if (!screenshot.empty()) {
    runProgram("import", {"-window", "root", screenshot}, env);
    if (const char* keep = std::getenv("BREVLAN_SCREENSHOT_DIR"))
      runProgram("cp", {screenshot, keep});
  }
  if (runProgram("xdotool", {"key", keys.back()}, env) != 0)
    return testing::AssertionFailure() << "the last key could not be sent";
  return testing::AssertionSuccess();
}

}  // namespace traytest
