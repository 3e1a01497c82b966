#include "windows/Clipboard.h"

#include "platform/XSelectionReader.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <gdk/gdkx.h>

namespace brevlan {

namespace {

const wxString tooLarge = "Clipboard text is larger than 16 MiB";
const wxString notUtf8 = "Clipboard text is not valid UTF-8";

// The clipboard as this program took it last: the window X named as the owner then, whether the
// X server has told the program since that another client took it over (which may name any
// window, this program's own ones included), and the text put there.
struct TakenClipboard {
  Window owner = None;
  bool lost = true;
  wxString text;
};

TakenClipboard& taken()
{
  static TakenClipboard clipboard;
  return clipboard;
}

Display* x11Display()
{
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
    return nullptr;
  return gdk_x11_display_get_xdisplay(display);
}

Atom clipboardAtom(Display* display)
{
  return XInternAtom(display, "CLIPBOARD", False);
}

bool endsOwnership(Display* display, const XEvent& event)
{
  return event.type == SelectionClear && event.xselectionclear.selection == clipboardAtom(display) &&
         event.xselectionclear.window == taken().owner;
}

// Every SelectionClear the program's connection delivers, before the toolkit handles it.
GdkFilterReturn noteSelectionClear(GdkXEvent* native, GdkEvent*, gpointer)
{
  const auto* event = static_cast<XEvent*>(native);
  if (event->type == SelectionClear && endsOwnership(event->xany.display, *event))
    taken().lost = true;
  return GDK_FILTER_CONTINUE;
}

Bool peekSelectionClear(Display* display, XEvent* event, XPointer lost)
{
  if (endsOwnership(display, *event))
    *reinterpret_cast<bool*>(lost) = true;
  return False;
}

// True while the clipboard is still the one this program took: X names the window it named then,
// and no notice that another client took it over has come, handled or still queued.
bool stillTaken(Display* display)
{
  TakenClipboard& clipboard = taken();
  if (clipboard.lost || XGetSelectionOwner(display, clipboardAtom(display)) != clipboard.owner)
    return false;
  // The owner's answer came after any notice sent before it, which waits in the queue now.
  XEvent unused;
  XCheckIfEvent(display, &unused, peekSelectionClear, reinterpret_cast<XPointer>(&clipboard.lost));
  return !clipboard.lost;
}

void noteTaken(Display* display, const wxString& text)
{
  static const bool watching = (gdk_window_add_filter(nullptr, noteSelectionClear, nullptr), true);
  (void)watching;
  TakenClipboard& clipboard = taken();
  clipboard.owner = XGetSelectionOwner(display, clipboardAtom(display));
  clipboard.lost = clipboard.owner == None;
  clipboard.text = text;
}

ClipboardText bounded(const wxString& text)
{
  if (text.utf8_str().length() > maxClipboardTextBytes)
    return ClipboardText{wxString(), tooLarge};
  return ClipboardText{text, wxString()};
}

// Without X the toolkit's clipboard is all there is.
ClipboardText toolkitText()
{
  wxString text;
  if (!wxTheClipboard->Open())
    return ClipboardText();
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data))
      text = data.GetText();
  }
  wxTheClipboard->Close();
  return bounded(text);
}

// Any owner but the program's own last text: another program, or a page's copy in a web view of
// this one, which answers from the main loop while the reader waits.
ClipboardText ownersText(Display* display)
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

}  // namespace

ClipboardText readClipboardText()
{
  Display* display = x11Display();
  if (display == nullptr)
    return toolkitText();
  if (stillTaken(display))
    return bounded(taken().text);
  return ownersText(display);
}

// The text is offered while the program runs; it is not flushed to outlive the program.
void setClipboardText(const wxString& text)
{
  if (!wxTheClipboard->Open())
    return;
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
  Display* display = x11Display();
  if (display != nullptr)
    noteTaken(display, text);
}

}  // namespace brevlan
