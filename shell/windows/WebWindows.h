#pragma once
// Opening and raising the main window, and the addresses it shows.

#include <wx/string.h>

class wxTopLevelWindow;
class wxWebView;

namespace brevlan {

// Opens the main window (creating it on first need) at server page `page` 0 to 3, or keeps its
// page with keepCurrentPage, and raises it.
void showMainWindow(int page);

// Shows a hidden window; restores an iconized one and brings it to the front.
void raiseWindow(wxTopLevelWindow* window);

// The server page `page` while the server runs; empty text otherwise.
wxString startPageUrl(int page);

// The local page's address: the file gui/index.html, found at start-up.
const wxString& localPageUrl();

// True when a page at `url` may use the bridge and the clipboard: the local page, or a page of the
// server while it runs.
bool isTrustedAddress(const wxString& url);

// Puts keyboard focus into the page.
void setFocus(wxWebView* view);

// Every server state change reaches every web window; called once, when the first window opens.
void followServerState();

}  // namespace brevlan
