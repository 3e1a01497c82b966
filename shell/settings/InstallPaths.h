#pragma once
// The installation files, found by searching from the executable's folder upwards, and the extra
// server arguments of app/srv.arg.

#include <wx/filename.h>
#include <wx/string.h>

// The running program's executable (computed once).
const wxFileName& executablePath();

// Whether the executable's path, as the system names it, reads as text (UTF-8): a folder name that
// does not cannot be held as a name, and no installation file could be found from it.
bool executablePathReadable();

// The executable's folder as the system names it, bytes that are not UTF-8 written as \ooo (octal).
wxString executableFolderBytes();

// Full path of the first file (not folder) named by `relative` in the executable's folder or one of
// its parents, the root included; empty text when there is none.
wxString findFileUpward(const wxString& relative);

// The same search starting at `folder`, which must be absolute.
wxString findFileUpwardFrom(const wxString& folder, const wxString& relative);

// The installation files, each located at its first call and kept for the rest of the run.
const wxString& guiIndexPath();
const wxString& serverExePath();
const wxString& serverScriptPath();

// "-trace", the last argument of the server command line.
const wxString& serverTraceOption();

// The extra server arguments: app/srv.arg read anew at every call (located once; forgotten for the
// rest of the run after a failed read).
wxString serverExtraArgs();

// The app/srv.arg file of a run: read anew at every launch; after a failed read it is forgotten and
// every later read gives empty text.
class ServerArgsFile {
public:
  explicit ServerArgsFile(const wxString& path) : path(path) {}
  // The joined arguments, or empty text when there is no (more) file.
  wxString read();

private:
  wxString path;
};

// The srv.arg text format: lines trimmed, empty ones and those starting with "//" skipped, the rest
// joined with single spaces.
wxString joinServerArgLines(const wxString& text);
