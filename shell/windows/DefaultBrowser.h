#pragma once
// The desktop's default browser, where the program sends addresses it does not show itself.

#include <wx/string.h>

namespace brevlan {

// Opens `url` in the default browser; in a test run (see TestJournal.h) the address is recorded
// in the journal instead, as "browser <url>".
void openInDefaultBrowser(const wxString& url);

}  // namespace brevlan
