#pragma once
// Folders only the current user may use: the settings folder and the server's process-file folder.

#include <wx/string.h>

// Creates the folder (and missing parents) with mode 0700 when it is absent; true when it then
// exists as a real folder (not a link) owned by the current user.
bool makePrivateFolder(const wxString& path);

// True when the path is a real folder owned by the current user that no other user can write.
bool isOwnPrivateFolder(const wxString& path);

// Makes the folder private: created with mode 0700 when absent, a folder of the current user that
// others may enter or write set back to mode 0700. Empty text when it can then be trusted, else why
// not ("is a symbolic link", "belongs to another user", ...).
wxString privateFolderProblem(const wxString& path);
