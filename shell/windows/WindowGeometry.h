#pragma once
// Where and how large a web window may be: never beyond the desktop's work area, and a named
// window's stored place only where the user can see and grab it, under a settings group that the
// name cannot leave.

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

// The strip at a window's top that stands for its title bar.
constexpr int titleBarHeight = 30;

// True when a window at `window` can be seen and moved: its title bar lies on one of `screens`
// for its whole height and at least half its width, and at least half of the window's area lies
// on the screens.
bool placeIsUsable(const wxRect& window, const std::vector<wxRect>& screens);

// The work area of the screen that shows `window` (the first screen for none or null).
wxRect workAreaOf(const wxWindow* window);

// A size asked for `window`, cut to its work area.
wxSize fitToWorkArea(const wxWindow* window, const wxSize& size);

// Registers the named window's geometry with the toolkit's persistence and restores it: a stored
// size is cut to the work area, and a stored place that is not usable (see placeIsUsable) is
// dropped: the window opens centred at `size`.
void restoreNamedWindow(wxTopLevelWindow* window, const wxSize& size);

}  // namespace brevlan
