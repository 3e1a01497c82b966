// Start-up refuses to run with one of its pieces missing: the wiring fills every entry, and the
// check names whichever entry is left empty.
#include "app/AppHooks.h"
#include "app/AppWiring.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One hook by name, and a function that clears that hook on the copy it is given, so each case
// empties exactly one entry.
struct EmptiedEntry {
  const char* name;
  std::function<void(AppHooks&)> empty;
};

const EmptiedEntry entries[] = {
    {"installGuiLogger", [](AppHooks& h) { h.installGuiLogger = nullptr; }},
    {"showLogWindow", [](AppHooks& h) { h.showLogWindow = nullptr; }},
    {"createTrayIcon", [](AppHooks& h) { h.createTrayIcon = nullptr; }},
    {"trayAvailable", [](AppHooks& h) { h.trayAvailable = nullptr; }},
    {"showMainWindow", [](AppHooks& h) { h.showMainWindow = nullptr; }},
    {"initUpdater", [](AppHooks& h) { h.initUpdater = nullptr; }},
    {"cleanupUpdater", [](AppHooks& h) { h.cleanupUpdater = nullptr; }},
    {"destroyLogWindow", [](AppHooks& h) { h.destroyLogWindow = nullptr; }},
    {"destroyTrayIcon", [](AppHooks& h) { h.destroyTrayIcon = nullptr; }},
    {"checkForUpdate", [](AppHooks& h) { h.checkForUpdate = nullptr; }},
    {"runGuiCommand", [](AppHooks& h) { h.runGuiCommand = nullptr; }},
};

// Each case starts from a copy of the wired hooks, so only the emptied entry differs, and the
// check must return the same text as the table's name for it.
TEST(AppHooksTest, TheWiringLeavesNoEntryEmptyAndTheCheckNamesEachEmptiedOne)
{
  wireAppHooks();
  const AppHooks wired = appHooks();
  EXPECT_EQ(missingAppHook(wired), nullptr);
  for (const EmptiedEntry& entry : entries) {
    AppHooks hooks = wired;
    entry.empty(hooks);
    const char* const missing = missingAppHook(hooks);
    ASSERT_NE(missing, nullptr) << entry.name;
    EXPECT_STREQ(missing, entry.name);
  }
  // A default AppHooks has every entry empty, and the check then names installGuiLogger.
  EXPECT_STREQ(missingAppHook(AppHooks{}), "installGuiLogger");
}

}  // namespace
