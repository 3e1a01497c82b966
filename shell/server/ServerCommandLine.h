#pragma once
// The media server's command line.

#include <wx/string.h>

// A double quote, the executable, a double quote, a space, the extra arguments, a space, the quoted
// script and a space before the trace option; every value inserted unchanged. With no extra
// arguments two spaces stand between the quoted paths.
wxString buildServerCommandLine(const wxString& executable, const wxString& extraArgs,
                                const wxString& script, const wxString& traceOption);

// The same from the installation files and app/srv.arg (read anew).
wxString serverCommandLine();
