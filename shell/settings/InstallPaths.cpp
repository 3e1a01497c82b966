#include "settings/InstallPaths.h"

#include "platform/Utf8File.h"

#include <wx/stdpaths.h>
#include <wx/tokenzr.h>

#include <optional>

namespace {

bool isFile(const wxString& path)
{
  return wxFileName::FileExists(path);
}

}  // namespace

const wxFileName& executablePath()
{
  static const wxFileName path(wxStandardPaths::Get().GetExecutablePath());
  return path;
}

wxString findFileUpwardFrom(const wxString& folder, const wxString& relative)
{
  wxFileName directory = wxFileName::DirName(folder);
  while (directory.IsOk()) {
    const wxString written = directory.GetPathWithSep();
    const wxString candidate = written + relative;
    if (isFile(candidate))
      return candidate;
    directory.RemoveLastDir();
    if (directory.GetPathWithSep() == written)
      return wxString();
  }
  return wxString();
}

wxString findFileUpward(const wxString& relative)
{
  return findFileUpwardFrom(executablePath().GetPath(), relative);
}

const wxString& guiIndexPath()
{
  static const wxString path = findFileUpward("gui/index.html");
  return path;
}

const wxString& serverExePath()
{
  static const wxString path = findFileUpward("BrevlanServer");
  return path;
}

const wxString& serverScriptPath()
{
  static const wxString path = findFileUpward("app/run.js");
  return path;
}

const wxString& serverTraceOption()
{
  static const wxString option = "-trace";
  return option;
}

wxString joinServerArgLines(const wxString& text)
{
  // Empty lines are skipped anyway, so CR, LF and CR LF can all be treated as separators.
  wxString joined;
  wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
  while (lines.HasMoreTokens()) {
    wxString line = lines.GetNextToken();
    line.Trim(true).Trim(false);
    if (line.empty() || line.StartsWith("//"))
      continue;
    if (!joined.empty())
      joined += ' ';
    joined += line;
  }
  return joined;
}

wxString ServerArgsFile::read()
{
  if (path.empty())
    return wxString();
  const std::optional<wxString> text = readUtf8File(path);
  if (!text) {
    path.clear();
    return wxString();
  }
  return joinServerArgLines(*text);
}

wxString serverExtraArgs()
{
  static ServerArgsFile file(findFileUpward("app/srv.arg"));
  return file.read();
}
