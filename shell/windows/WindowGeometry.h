#pragma once
// Where and how large a web window may be: never beyond the desktop's work area, and a named
// window's stored geometry only when it lies on a screen, under a settings group that the name
// cannot leave.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxTopLevelWindow;
class wxWindow;

namespace brevlan {

// The window name as one settings group: "%" , "/", control characters and a "." at its start
// written as %XX, so that no name reaches another group and two names stay two groups.
wxString settingsGroupName(const wxString& windowName);

// `size` with each side cut to the work area's; unset sides (-1) stay unset.
wxSize clampSize(const wxSize& size, const wxRect& workArea);

// True when `window` overlaps one of `screens`.
bool liesOnAScreen(const wxRect& window, const std::vector<wxRect>& screens);

// The work area of the screen that shows `window` (the first screen for none or null).
wxRect workAreaOf(const wxWindow* window);

// A size asked for `window`, cut to its work area.
wxSize fitToWorkArea(const wxWindow* window, const wxSize& size);

// Registers the named window's geometry with the toolkit's persistence and restores it: a stored
// place on no screen is dropped (the window opens centred at `size`), a stored size is cut to the
// work area.
void restoreNamedWindow(wxTopLevelWindow* window, const wxSize& size);

}  // namespace brevlan
