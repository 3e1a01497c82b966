#pragma once
// The addresses the web windows show and trust: the local page with the server state in its query,
// the server's start pages, and the test that lets a page reach the bridge.

#include "server/ServerState.h"

#include <wx/string.h>

namespace brevlan {

// The main window's server pages, indexed 0 to 3; keepCurrentPage as showMainWindow's page keeps
// the page the window shows.
extern const char* const startPages[4];
constexpr int keepCurrentPage = 4;

// The file address of a local file, with characters that cannot stand in a URL path escaped.
wxString fileUrl(const wxString& path);

// Every byte of the text's UTF-8 form but letters, digits and "-._~" as %XX, so that a query
// carries "#", "?", "&" and all the rest to the page.
wxString percentEncoded(const wxString& text);

// What the main window shows for a server state.
struct StatePage {
  ServerState state;
  wxString localPageUrl;
  long httpPort;
  int pageIndex;
  wxString errorText;
};
wxString stateUrl(const StatePage& page);

// The server page `page` on `port`.
wxString serverPageUrl(long port, int page);

// True when `pageUrl` may run bridge commands: the local page (any query or fragment) or a page
// of the media server's own origin while its port is known (not 0).
bool isTrustedPage(const wxString& pageUrl, const wxString& localPageUrl, long serverPort);

// True for an http or https address, the ones a browser window may show.
bool isWebAddress(const wxString& url);

}  // namespace brevlan
