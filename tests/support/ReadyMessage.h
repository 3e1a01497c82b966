#pragma once
// Posts a registered window message the way a media server announces it is ready: an X11
// ClientMessage (format 32) for the atom of the name, sent to every child of the root window.

#include <string>

namespace testsupport {

// display: an X display name, or empty for $DISPLAY. Returns false when the display can't be opened.
bool postWindowMessage(const std::string& display, const std::string& name);

}  // namespace testsupport
