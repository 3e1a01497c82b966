#pragma once
// The media server's command line.

#include <wx/string.h>

// One argument written so that the C run-time split gives it back exactly: in double quotes, each
// double quote escaped with a backslash and every run of backslashes before a double quote (its
// own or the closing one) doubled.
wxString quoteArgument(const wxString& argument);

// The quoted executable, a space, the extra arguments (command-line text, inserted unchanged), a
// space, the quoted script and a space before the trace option. With no extra arguments two spaces
// stand between the quoted paths. The split takes the executable as the text between its quotes,
// with no escapes, so the program itself is named to the system apart from this line.
wxString buildServerCommandLine(const wxString& executable, const wxString& extraArgs,
                                const wxString& script, const wxString& traceOption);

// The same from the installation files and app/srv.arg (read anew).
wxString serverCommandLine();
