/*
 * Puts the settings file under $XDG_CONFIG_HOME or ~/.config, creates the store on first use and
 * registers it as the toolkit's global store, and reads and writes four preferences through it.
 * The run's start time, taken at static initialisation, limits the leftover write files that are
 * removed to those of earlier runs.
 */
#include "settings/Settings.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsFileStore.h"
#include "settings/SettingsLog.h"

#include <wx/utils.h>

#include <time.h>

#include <cstdlib>

namespace {

// The start of this run: new files of writes older than this were left by earlier runs.
const struct timespec runStart = [] {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

}  // namespace

wxString configFolder()
{
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute $XDG_CONFIG_HOME counts; an unset, empty or relative one falls back to
  // ~/.config.
  const wxString base =
      configHome != nullptr && configHome[0] == '/' ? wxString::FromUTF8(configHome) : wxGetHomeDir() + "/.config";
  return base + "/Brevlan";
}

wxString settingsFilePath()
{
  return configFolder() + "/settings.ini";
}

wxConfigBase* newSettingsStore()
{
  // Reading the file may find lines it cannot parse.
  const SettingsLogScope quiet;
  return new SettingsFileStore(settingsFilePath());
}

wxConfigBase& settingsStore()
{
  // Get(false) does not let the toolkit make a store of its own, so the first call installs this
  // program's store.
  wxConfigBase* store = wxConfigBase::Get(false);
  if (store == nullptr) {
    store = newSettingsStore();
    wxConfigBase::Set(store);
  }
  return *store;
}

void closeSettingsStore()
{
  // Set answers the previous store; clearing it first means nothing can reach the store while it
  // is deleted, and its destructor makes the last write.
  delete wxConfigBase::Set(nullptr);
}

void removeCutShortSettingsWrites()
{
  removeCutShortWrites(std::string(settingsFilePath().fn_str()), runStart);
}

bool getShowLogOnStart()
{
  return settingsStore().ReadBool("ShowLogOnStart", false);
}

void setShowLogOnStart(bool on)
{
  settingsStore().Write("ShowLogOnStart", on);
}

bool getHideOnStart()
{
  return settingsStore().ReadBool("HideOnStart", false);
}

void setHideOnStart(bool on)
{
  settingsStore().Write("HideOnStart", on);
}

bool getAutoStartServer()
{
  // The server starts by default when the key is absent or unreadable.
  return settingsStore().ReadBool("AutoStartServer", true);
}

void setAutoStartServer(bool on)
{
  settingsStore().Write("AutoStartServer", on);
}

int getExitMode()
{
  return static_cast<int>(settingsStore().ReadLong("ExitMode", 0));
}

void setExitMode(int mode)
{
  settingsStore().Write("ExitMode", static_cast<long>(mode));
}
