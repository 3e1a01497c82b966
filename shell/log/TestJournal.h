#pragma once
// What the black-box tests watch. When BREVLAN_TEST_JOURNAL names a file, the program appends one
// line per event there: each dialog (see log/JournalDialogs.h), the end of start-up, every server
// state announcement, the pages shown and loaded, refused bridge calls, addresses sent to the
// browser and every log record ("log <level>\t<text>"). Without the variable nothing is written.

#include <wx/string.h>

bool journalEnabled();
void journalLine(const wxString& line);

// The journal's form of a text: backslash, tab, CR and LF written as \\ \t \r \n, any other
// control character as \xHH, so that no text breaks a line or forges one.
wxString journalEscape(const wxString& text);

// Records every server state announcement (state, port, owned process, error text).
void attachServerJournal();
