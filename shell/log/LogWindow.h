#pragma once
// The optional log window "Brevlan Log": while it exists it is the active log target, shows every
// record with its time, and passes each on to the GuiLogger.

#include <wx/frame.h>
#include <wx/log.h>

class wxCommandEvent;
class wxMenuEvent;

namespace brevlan::log {

class LogWindow : public wxLogWindow {
public:
  LogWindow();
  ~LogWindow() override;

  // The frame is going away: its geometry is saved and the window forgotten.
  void OnFrameDelete(wxFrame* frame) override;

  // Shows the stored ShowLogOnStart in the Options menu when it opens.
  void OnMenuOpen(wxMenuEvent& event);
  // Stores the inverse of ShowLogOnStart.
  void OnToggleShowOnStart(wxCommandEvent& event);
};

}  // namespace brevlan::log

namespace brevlan {

// The one log window, or null.
log::LogWindow* theLogWindow();

// Creates the log window when there is none, then shows and raises it.
void showLogWindow();

// Hides and deletes the log window (its text is lost); nothing when there is none.
void destroyLogWindow();

}  // namespace brevlan
