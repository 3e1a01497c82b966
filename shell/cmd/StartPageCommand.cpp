#include "cmd/GuiCommands.h"

#include "WebWindows.h"

namespace brevlan {

// The main window's first server page while the server runs; no result otherwise.
wxString gxStartPageURL(wxWindow*, wxJSONValue&, wxJSONValue& result) {
  const wxString url = startPageUrl(0);
  if (!url.empty()) result = wxJSONValue(url);
  return wxString();
}

}  // namespace brevlan
