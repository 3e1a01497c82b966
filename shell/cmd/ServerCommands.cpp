// start and startPageURL: the page switches the media server and asks for its start page.
#include "cmd/GuiCommands.h"

#include "server/Srv.h"
#include "windows/WebWindows.h"

#include <wx/app.h>

namespace brevlan {

// The toggle runs from the event loop once the bridge call has returned, as the menu's does.
wxString gxStart(wxWindow*, JsonValue&, JsonValue&)
{
  wxTheApp->CallAfter([] { srv::toggle(); });
  return wxString();
}

// The main window's first server page while the server runs; no result otherwise.
wxString gxStartPageURL(wxWindow*, JsonValue&, JsonValue& result)
{
  const wxString url = startPageUrl(0);
  if (!url.empty())
    result = JsonValue(url);
  return wxString();
}

}  // namespace brevlan
