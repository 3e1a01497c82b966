#include "windows/WindowGeometry.h"

#include <wx/display.h>
#include <wx/persist/toplevel.h>

#include <algorithm>

namespace brevlan {

namespace {

bool needsEscape(wxUniChar c, bool first) {
  return c == '%' || c == '/' || c < 0x20 || c == 0x7f || (first && c == '.');
}

std::vector<wxRect> screens() {
  std::vector<wxRect> areas;
  for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i) areas.push_back(wxDisplay(i).GetGeometry());
  return areas;
}

// The toolkit's persistence for a top-level window, kept under an escaped group name.
class NamedWindowGeometry : public wxPersistentTLW {
 public:
  using wxPersistentTLW::wxPersistentTLW;
  wxString GetName() const override { return settingsGroupName(wxPersistentTLW::GetName()); }
};

}  // namespace

wxString settingsGroupName(const wxString& windowName) {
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

wxSize clampSize(const wxSize& size, const wxRect& workArea) {
  const int width = size.GetWidth() < 0 ? size.GetWidth() : std::min(size.GetWidth(), workArea.GetWidth());
  const int height =
      size.GetHeight() < 0 ? size.GetHeight() : std::min(size.GetHeight(), workArea.GetHeight());
  return wxSize(width, height);
}

bool liesOnAScreen(const wxRect& window, const std::vector<wxRect>& screens) {
  return std::any_of(screens.begin(), screens.end(),
                     [&](const wxRect& screen) { return screen.Intersects(window); });
}

wxRect workAreaOf(const wxWindow* window) {
  const int index = window == nullptr ? wxNOT_FOUND : wxDisplay::GetFromWindow(window);
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

wxSize fitToWorkArea(const wxWindow* window, const wxSize& size) {
  return clampSize(size, workAreaOf(window));
}

void restoreNamedWindow(wxTopLevelWindow* window, const wxSize& size) {
  if (!wxPersistenceManager::Get().Register(window, new NamedWindowGeometry(window))) return;
  wxPersistenceManager::Get().Restore(window);
  if (!liesOnAScreen(window->GetRect(), screens())) {
    window->SetSize(fitToWorkArea(window, size));
    window->Centre();
    return;
  }
  window->SetSize(fitToWorkArea(window, window->GetSize()));
}

}  // namespace brevlan
