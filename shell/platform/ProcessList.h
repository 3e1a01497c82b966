#pragma once
// The process list, read from /proc.

#include <wx/string.h>

// Id of the first live process of the current user, started with the same runtime folder
// ($XDG_RUNTIME_DIR) as this one, whose executable's file name is exactly `name`; 0 when none.
// Processes of other users or sessions cannot share this program's process-file folder.
long findProcessIdByExeName(const wxString& name);

// True when a live (not yet ended) process has the id.
bool processExists(long pid);
