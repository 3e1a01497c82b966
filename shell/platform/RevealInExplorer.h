#pragma once
// Shows a file or folder selected in a file manager window of the folder that holds it.

#include <wx/string.h>

namespace brevlan {

// Asks the desktop's file manager (org.freedesktop.FileManager1 "ShowItems" on the session bus,
// answered within a short time) to show `path` selected; without one, opens the folder that holds
// `path` with its default application. False for a path that does not exist or when neither worked.
bool revealInExplorer(const wxString& path);

}  // namespace brevlan
