#include "windows/Clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace brevlan {

wxString readClipboardText() {
  if (!wxTheClipboard->Open()) return wxString();
  wxString text;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) text = data.GetText();
  }
  wxTheClipboard->Close();
  return text;
}

// The text is offered while the program runs; it is not flushed to outlive the program.
void setClipboardText(const wxString& text) {
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
}

}  // namespace brevlan
