#include "windows/Clipboard.h"

#include "platform/XSelectionReader.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <gdk/gdkx.h>

namespace brevlan {

namespace {

const wxString tooLarge = "Clipboard text is larger than 16 MiB";
const wxString notUtf8 = "Clipboard text is not valid UTF-8";

// Text this process offers (a page's copy, a result written back) is at hand already.
ClipboardText ownText()
{
  ClipboardText read;
  if (!wxTheClipboard->Open())
    return read;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data))
      read.text = data.GetText();
  }
  wxTheClipboard->Close();
  if (read.text.utf8_str().length() > maxClipboardTextBytes)
    return ClipboardText{wxString(), tooLarge};
  return read;
}

ClipboardText otherProgramsText(Display* display)
{
  const SelectionBytes bytes = readSelectionText(DisplayString(display), maxClipboardTextBytes);
  if (bytes.outcome == SelectionOutcome::TooLarge)
    return ClipboardText{wxString(), tooLarge};
  if (bytes.outcome != SelectionOutcome::Text || bytes.data.empty())
    return ClipboardText();
  const wxString text = wxString::FromUTF8(bytes.data.data(), bytes.data.size());
  if (text.empty())
    return ClipboardText{wxString(), notUtf8};
  return ClipboardText{text, wxString()};
}

// True when a window of another X client owns the clipboard (not one of this process).
bool ownedElsewhere(GdkDisplay* gdkDisplay, Display* display)
{
  const Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  return owner != None && gdk_x11_window_lookup_for_display(gdkDisplay, owner) == nullptr;
}

}  // namespace

ClipboardText readClipboardText()
{
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (gdkDisplay == nullptr || !GDK_IS_X11_DISPLAY(gdkDisplay))
    return ownText();
  Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
  if (ownedElsewhere(gdkDisplay, display))
    return otherProgramsText(display);
  return ownText();
}

// The text is offered while the program runs; it is not flushed to outlive the program.
void setClipboardText(const wxString& text)
{
  if (!wxTheClipboard->Open())
    return;
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
}

}  // namespace brevlan
