// closeWin, resizeTo, newWin and openWin: the page closes and sizes its own window and opens
// other web windows.
#include "cmd/GuiCommands.h"

#include "windows/WebFrame.h"
#include "windows/WebWindows.h"
#include "windows/WindowGeometry.h"

#include <wx/toplevel.h>

namespace brevlan {

namespace {

// The web window that shows `url` now, oldest first; null when none does.
WebFrame* windowShowing(const wxString& url)
{
  for (wxWindow* window : wxTopLevelWindows) {
    auto* frame = dynamic_cast<WebFrame*>(window);
    if (frame != nullptr && frame->pageUrl() == url)
      return frame;
  }
  return nullptr;
}

}  // namespace

// A close the window may refuse: the main window's close decides about the program's exit.
wxString gxCloseWin(wxWindow* caller, JsonValue&, JsonValue&)
{
  if (caller != nullptr)
    caller->Close(false);
  return wxString();
}

// The outer size changes, at most to the work area's; the top-left corner stays.
wxString gxResizeTo(wxWindow* caller, JsonValue& args, JsonValue&)
{
  if (args.Size() != 2)
    return "Invalid number of arguments";
  if (!args.ItemAt(0).IsInt() || !args.ItemAt(1).IsInt()) {
    return "Integers expected for width and height";
  }
  if (caller != nullptr) {
    const wxSize size = fitToWorkArea(caller, wxSize(args.ItemAt(0).AsInt(), args.ItemAt(1).AsInt()));
    caller->SetSize(-1, -1, size.GetWidth(), size.GetHeight(), wxSIZE_USE_EXISTING);
  }
  return wxString();
}

// An unnamed window of the caller's outer size, titled "Loading" until its page names it.
wxString gxNewWin(wxWindow* caller, JsonValue& args, JsonValue&)
{
  if (args.Size() != 1)
    return "Invalid number of arguments for newWin() command";
  const wxSize size = caller != nullptr ? caller->GetSize() : wxDefaultSize;
  new WebFrame(wxFrameNameStr, _("Loading"), args.ItemAt(0).AsString(), size.GetWidth(), size.GetHeight());
  return wxString();
}

// Raises the first web window that shows the address; otherwise opens a window of that name.
wxString gxOpenWin(wxWindow*, JsonValue& args, JsonValue&)
{
  if (args.Size() != 5)
    return "Invalid number of arguments for openWin() command";
  const wxString url = args.ItemAt(1).AsString();
  if (WebFrame* shown = windowShowing(url)) {
    raiseWindow(shown);
    return wxString();
  }
  const JsonValue width = args.ItemAt(3);
  const JsonValue height = args.ItemAt(4);
  if (!width.IsInt() || !height.IsInt())
    return "Width and hieght should be integers";
  const wxString name = args.ItemAt(0).AsString();
  if (name.empty())
    return "Window name is required";
  new WebFrame(name, args.ItemAt(2).AsString(), url, width.AsInt(), height.AsInt());
  return wxString();
}

}  // namespace brevlan
