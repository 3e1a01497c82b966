/*
 * Builds the server's program and its argument text, quoting the script path for the Windows-style
 * split done at launch.
 */
#include "server/ServerCommandLine.h"

#include "settings/InstallPaths.h"

wxString quoteArgument(const wxString& argument)
{
  wxString quoted = "\"";
  size_t backslashes = 0;
  for (const wxUniChar c : argument) {
    if (c == '\\') {
      ++backslashes;
      quoted += c;
      continue;
    }
    if (c == '"')
      quoted += wxString(static_cast<wxUniChar>('\\'), backslashes + 1);
    backslashes = 0;
    quoted += c;
  }
  return quoted + wxString(static_cast<wxUniChar>('\\'), backslashes) + "\"";
}

wxString ServerCommand::line() const
{
  return "\"" + program + "\" " + arguments;
}

ServerCommand buildServerCommand(const wxString& executable, const wxString& extraArgs, const wxString& script,
                                 const wxString& traceOption)
{
  // With empty extra arguments, the text starts with a space.
  return ServerCommand{executable, extraArgs + " " + quoteArgument(script) + " " + traceOption};
}

ServerCommand serverCommand()
{
  return buildServerCommand(serverExePath(), serverExtraArgs(), serverScriptPath(), serverTraceOption());
}
