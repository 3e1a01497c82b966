#pragma once
// The update checker's settings in the program's settings store.

#include <wx/string.h>

#include <ctime>

namespace brevlan::update {

// "UpdateHost": host (and optional ":port") of the update server; empty (the default) turns
// update checks off.
wxString updateHost();
void setUpdateHost(const wxString& host);

// "UpdateAutoCheck": whether checks run by themselves; default true.
bool autoCheckEnabled();
void setAutoCheckEnabled(bool on);

// "UpdateInterval": seconds between automatic checks, stored as given; default 86400.
long checkInterval();
void setCheckInterval(long seconds);

// "UpdateLastCheck": when the last check finished, in seconds since 1970; 0 when never.
std::time_t lastCheckTime();
void setLastCheckTime(std::time_t when);

}  // namespace brevlan::update
