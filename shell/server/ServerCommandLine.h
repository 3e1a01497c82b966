#pragma once
// The media server's command line.

#include <wx/string.h>

// One argument written so that the C run-time split gives it back exactly: in double quotes, each
// double quote escaped with a backslash and every run of backslashes before a double quote (its
// own or the closing one) doubled.
wxString quoteArgument(const wxString& argument);

// The server's command: its program and the text of the arguments after it. The program is named
// to the system apart from the text, and the text is split on its own: a program name is read
// without escapes, so no way of writing it in the line gives back every folder name (one with a
// double quote in it, for one).
struct ServerCommand {
  wxString program;
  // The extra arguments (command-line text, inserted unchanged), a space, the quoted script, a
  // space and the trace option.
  wxString arguments;

  // The whole line: the program in double quotes, a space and the arguments. With no extra
  // arguments two spaces stand between the quoted paths.
  wxString line() const;
};

ServerCommand buildServerCommand(const wxString& executable, const wxString& extraArgs, const wxString& script,
                                 const wxString& traceOption);

// The same from the installation files and app/srv.arg (read anew).
ServerCommand serverCommand();
