#pragma once
// The log window's "Save As...": its text written to a file the user chooses.

class wxFrame;
class wxTextCtrl;

namespace brevlan::log {

// Asks for a file and writes `text` there, one line per line of the control; a file that exists
// already is appended to or overwritten as the user says. A failure is logged as an error, success
// as the frame's status.
void saveLogText(wxFrame& frame, const wxTextCtrl& text);

}  // namespace brevlan::log
