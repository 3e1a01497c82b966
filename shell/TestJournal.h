#pragma once
// What the black-box tests watch. When BREVLAN_TEST_JOURNAL names a file, the program appends one
// line per event there: each message box (answered with OK instead of shown), the end of start-up
// and every server state announcement. Without the variable nothing is written.

#include <wx/string.h>

bool journalEnabled();
void journalLine(const wxString& line);

// The journal's form of a text: backslash, tab, CR and LF written as \\ \t \r \n.
wxString journalEscape(const wxString& text);

// Records every server state announcement (state, port, owned process, error text).
void attachServerJournal();
