/*
 * Reads and writes the update checker's settings in the program's settings store; each getter
 * supplies the default used when its key is absent.
 */
#include "update/UpdateSettings.h"

#include "settings/Settings.h"

#include <wx/config.h>

namespace brevlan::update {
namespace {

// The store commits every write to disk itself.
template <typename Value>
void store(const wxString& key, const Value& value)
{
  settingsStore().Write(key, value);
}

}  // namespace

wxString updateHost()
{
  return settingsStore().Read("UpdateHost", wxString());
}

void setUpdateHost(const wxString& host)
{
  store("UpdateHost", host);
}

bool autoCheckEnabled()
{
  return settingsStore().ReadBool("UpdateAutoCheck", true);
}

void setAutoCheckEnabled(const bool on)
{
  store("UpdateAutoCheck", on);
}

long checkInterval()
{
  // Returned as stored; the one-hour floor is applied by secondsUntilDue, not here.
  return settingsStore().ReadLong("UpdateInterval", 86400);
}

void setCheckInterval(const long seconds)
{
  store("UpdateInterval", seconds);
}

std::time_t lastCheckTime()
{
  // The time is kept as a long, so it is converted to long on write and back here.
  return static_cast<std::time_t>(settingsStore().ReadLong("UpdateLastCheck", 0));
}

void setLastCheckTime(const std::time_t when)
{
  store("UpdateLastCheck", static_cast<long>(when));
}

}  // namespace brevlan::update
