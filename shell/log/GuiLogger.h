#pragma once
// The program's log target for its whole run: errors and warnings reach the user through the
// program's dialogs.

#include <wx/frame.h>
#include <wx/log.h>

namespace brevlan::log {

class GuiLogger : public wxLogGui {
public:
  ~GuiLogger() override;

protected:
  // Fatal, error and warning records are shown to the user; the rest is dropped.
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
  // What the toolkit would show itself goes through the program's dialogs: one record in a message
  // box, several in one window.
  void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
  void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities, const wxArrayLong& times,
                                 const wxString& title, int style) override;
};

// Which levels the GuiLogger shows: fatal (0), error (1) and warning (2).
bool isShownToUser(wxLogLevel level);

}  // namespace brevlan::log

namespace brevlan {

// Makes a new GuiLogger the active log target (the one it replaces is left alone).
void installGuiLogger();

}  // namespace brevlan
