#pragma once
// The program's message boxes: no parent, captioned with the program's display name.

#include <wx/string.h>

// Shows the box and returns the button chosen. In a test run (see TestJournal.h) the box is
// recorded instead and answered with OK.
int showMessageBox(const wxString& text, long style);
