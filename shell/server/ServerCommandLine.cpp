#include "server/ServerCommandLine.h"

#include "settings/InstallPaths.h"

wxString buildServerCommandLine(const wxString& executable, const wxString& extraArgs,
                                const wxString& script, const wxString& traceOption)
{
  return "\"" + executable + "\" " + extraArgs + " \"" + script + "\" " + traceOption;
}

wxString serverCommandLine()
{
  return buildServerCommandLine(serverExePath(), serverExtraArgs(), serverScriptPath(), serverTraceOption());
}
