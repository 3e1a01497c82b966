/*
 * Reads and writes the update check's settings in the application's global wxConfig, and each
 * setter writes and flushes at once. Keys that are unset read as no host, checks on, 86400 seconds
 * (a day) between checks and 0 for the last check.
 */
#include "platform/UpdateSettings.h"

#include <wx/config.h>

namespace brevlan::update {
namespace {

template <typename Value>
void store(const wxString& key, const Value& value)
{
  wxConfigBase* const config = wxConfigBase::Get();
  config->Write(key, value);
  config->Flush();
}

}  // namespace

wxString updateHost()
{
  return wxConfigBase::Get()->Read("UpdateHost", wxString());
}

void setUpdateHost(const wxString& host)
{
  store("UpdateHost", host);
}

bool autoCheckEnabled()
{
  return wxConfigBase::Get()->ReadBool("UpdateAutoCheck", true);
}

void setAutoCheckEnabled(const bool on)
{
  store("UpdateAutoCheck", on);
}

long checkInterval()
{
  return wxConfigBase::Get()->ReadLong("UpdateInterval", 86400);
}

void setCheckInterval(const long seconds)
{
  store("UpdateInterval", seconds);
}

std::time_t lastCheckTime()
{
  return static_cast<std::time_t>(wxConfigBase::Get()->ReadLong("UpdateLastCheck", 0));
}

void setLastCheckTime(const std::time_t when)
{
  store("UpdateLastCheck", static_cast<long>(when));
}

}  // namespace brevlan::update
