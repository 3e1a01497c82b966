#pragma once
// Whether the program runs from a network location, which it refuses to do.

#include <wx/string.h>

// True when the executable's folder lies inside a desktop network mount (GVFS, under the user's
// runtime folder). A share mounted by the system, like a mapped drive, is not one.
bool isRunningFromNetwork();

// The same test for a given folder, the user's runtime folder (may be empty) and user id.
bool isNetworkMountPath(const wxString& folder, const wxString& runtime, unsigned userId);
