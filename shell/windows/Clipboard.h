#pragma once
// The system clipboard as the bridge uses it: Unicode text in, Unicode text out, with a bound on
// what it takes in.

#include <wx/string.h>

#include <cstddef>

namespace brevlan {

// The most clipboard text, in UTF-8 bytes, that a bridge call takes.
constexpr std::size_t maxClipboardTextBytes = 16 * 1024 * 1024;

// What the clipboard offered as text.
struct ClipboardText {
  wxString text;
  // Why the text cannot be used (too large, not UTF-8); empty when it can.
  wxString problem;
};

// The clipboard's text when it offers text; empty when it offers none, cannot be read or its owner
// answers in a malformed way or too late. The text this program put there last is at hand while no
// other client has taken the clipboard since; any other owner's text (another program's, or a
// page's copy) is read over X within one deadline, checked for its size before it is fetched and
// fetched no further than the bound, while the program's windows keep answering.
ClipboardText readClipboardText();

// Replaces the clipboard's content with `text` (empty text empties it); a clipboard that cannot
// be opened is left as it is.
void setClipboardText(const wxString& text);

}  // namespace brevlan
