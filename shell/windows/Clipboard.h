#pragma once
// The system clipboard as the bridge uses it: Unicode text in, Unicode text out.

#include <wx/string.h>

namespace brevlan {

// The clipboard's text when it offers text; empty when it offers none or cannot be opened.
wxString readClipboardText();

// Replaces the clipboard's content with `text` (empty text empties it); a clipboard that cannot
// be opened is left as it is.
void setClipboardText(const wxString& text);

}  // namespace brevlan
