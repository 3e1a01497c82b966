/*
 * Finds installation files by walking from the executable's folder towards the root, and keeps
 * each found path in a function-local static from its first call on. The executable's path is
 * known two ways: the toolkit's text for it, and the raw bytes of /proc/self/exe; comparing them
 * tells whether the path survives conversion to text. The srv.arg file is located once, but its
 * text is read and joined at every call.
 */
#include "settings/InstallPaths.h"

#include "platform/Utf8File.h"

#include <wx/stdpaths.h>
#include <wx/tokenzr.h>

#include <unistd.h>

#include <climits>
#include <optional>
#include <string>

namespace {

bool isFile(const wxString& path)
{
  return wxFileName::FileExists(path);
}

// The executable's path as the system gives it, byte for byte.
std::string executableBytes()
{
  std::string path(PATH_MAX, '\0');
  // readlink writes no terminating zero and gives -1 on failure, so the buffer is cut to the
  // returned length, or to nothing on failure.
  const ssize_t length = ::readlink("/proc/self/exe", &path[0], path.size());
  path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return path;
}

}  // namespace

bool executablePathReadable()
{
  const std::string bytes = executableBytes();
  // Readable only when the bytes are there, decode as UTF-8, and come back unchanged from the
  // toolkit's path; a folder name holding a non-UTF-8 byte fails the decoding.
  return !bytes.empty() && !wxString::FromUTF8(bytes.data(), bytes.size()).empty() &&
         std::string(executablePath().GetFullPath().fn_str()) == bytes;
}

wxString executableFolderBytes()
{
  const std::string bytes = executableBytes();
  // The octal mapping keeps every byte, so the folder can still be shown when the strict decoding
  // fails.
  const wxMBConvUTF8 octal(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
  const wxString path(bytes.data(), octal, bytes.size());
  return path.BeforeLast('/');
}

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
    // At the root, RemoveLastDir leaves the path as it was, which ends the search. From /opt/b/bin
    // it tries /opt/b/bin/, /opt/b/, /opt/ and /, then gives empty text.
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
    // Example: "  -x 1 \n// note\n\n-y" gives "-x 1 -y".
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
    // With the path cleared, every later read gives empty text without touching the disk.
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
