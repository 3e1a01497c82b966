/*
 * Keeps a named window's saved geometry usable. It escapes the window name into one settings group
 * for the toolkit's persistence, checks a restored rectangle against every display's full
 * geometry, and cuts sizes to the work area of the window's display. restoreNamedWindow ties these
 * together: register, restore, cut the size, then fall back to a centred window at the given size
 * when the place fails placeIsUsable.
 */
#include "windows/WindowGeometry.h"

#include <wx/display.h>
#include <wx/persist/toplevel.h>

#include <algorithm>

namespace brevlan {

namespace {

bool needsEscape(wxUniChar c, bool first)
{
  // Escaping '%' itself keeps names apart: "a/b" becomes "a%2Fb", while "a%2Fb" becomes "a%252Fb".
  return c == '%' || c == '/' || c < 0x20 || c == 0x7f || (first && c == '.');
}

std::vector<wxRect> screens()
{
  std::vector<wxRect> areas;
  for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i)
    areas.push_back(wxDisplay(i).GetGeometry());
  return areas;
}

// The toolkit's persistence for a top-level window, kept under an escaped group name.
class NamedWindowGeometry : public wxPersistentTLW {
public:
  using wxPersistentTLW::wxPersistentTLW;
  wxString GetName() const override { return settingsGroupName(wxPersistentTLW::GetName()); }
};

}  // namespace

wxString settingsGroupName(const wxString& windowName)
{
  wxString group;
  bool first = true;
  for (const wxUniChar c : windowName) {
    if (needsEscape(c, first))
      group += wxString::Format("%%%02X", static_cast<unsigned>(c.GetValue()));
    else
      group += c;
    first = false;
  }
  return group;
}

wxSize clampSize(const wxSize& size, const wxRect& workArea)
{
  // A negative side passes unchanged: 1600x-1 on a 1366-wide area gives 1366x-1.
  const int width = size.GetWidth() < 0 ? size.GetWidth() : std::min(size.GetWidth(), workArea.GetWidth());
  const int height = size.GetHeight() < 0 ? size.GetHeight() : std::min(size.GetHeight(), workArea.GetHeight());
  return wxSize(width, height);
}

bool placeIsUsable(const wxRect& window, const std::vector<wxRect>& screens)
{
  if (window.IsEmpty())
    return false;
  const wxRect titleBar(window.GetPosition(), wxSize(window.GetWidth(), titleBarHeight));
  const bool titleBarShown = std::any_of(screens.begin(), screens.end(), [&](const wxRect& screen) {
    const wxRect shown = screen.Intersect(titleBar);
    // The intersection can be no taller than the 30-pixel strip, so the height test needs all of
    // it on one screen; an 800-wide bar needs 400 pixels of it there.
    return shown.GetHeight() == titleBar.GetHeight() && 2L * shown.GetWidth() >= titleBar.GetWidth();
  });
  long long shownArea = 0;
  for (const wxRect& screen : screens) {
    const wxRect shown = screen.Intersect(window);
    if (!shown.IsEmpty())
      shownArea += static_cast<long long>(shown.GetWidth()) * shown.GetHeight();
  }
  const long long area = static_cast<long long>(window.GetWidth()) * window.GetHeight();
  // A 1000x800 window needs at least 400000 of its pixels on the screens.
  return titleBarShown && 2 * shownArea >= area;
}

wxRect workAreaOf(const wxWindow* window)
{
  const int index = window == nullptr ? wxNOT_FOUND : wxDisplay::GetFromWindow(window);
  // A window on no display, or none given, is measured against display 0.
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

wxSize fitToWorkArea(const wxWindow* window, const wxSize& size)
{
  return clampSize(size, workAreaOf(window));
}

void restoreNamedWindow(wxTopLevelWindow* window, const wxSize& size)
{
  if (!wxPersistenceManager::Get().Register(window, new NamedWindowGeometry(window)))
    return;
  wxPersistenceManager::Get().Restore(window);
  // The size is cut first, so the place check judges the rectangle the window will have.
  window->SetSize(fitToWorkArea(window, window->GetSize()));
  if (placeIsUsable(window->GetRect(), screens()))
    return;
  window->SetSize(fitToWorkArea(window, size));
  window->Centre();
}

}  // namespace brevlan
