#pragma once
// The folder of the media server's process file: private to the current user.

#include <wx/string.h>

// $XDG_RUNTIME_DIR/Brevlan, else /tmp/Brevlan-<uid>; the name is fixed at the first call.
const wxString& dataFolder();

// The folder for a given runtime folder (empty when unset) and user id.
wxString dataFolderFor(const wxString& runtimeFolder, unsigned userId);

// The runtime folder named by the environment, or empty text when it is unset or not absolute.
wxString runtimeFolder();

// True when the data folder is a real folder of the current user that nobody else can write: only
// then is a process file in it trusted.
bool isDataFolderTrusted();

// Prepares the data folder for this run (created or repaired to mode 0700); empty text when it can
// be trusted, else the reason why not.
wxString dataFolderProblem();
