#include "log/LogSave.h"

#include "dialogs/Dialogs.h"

#include <wx/file.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/textfile.h>

#include <optional>

namespace brevlan::log {
namespace {

// Opens `path` for the log: a new file is created, an existing one appended to or overwritten as the
// user answers. Nothing when the user cancels, otherwise whether the file is open.
std::optional<bool> openLogFile(wxFile& file, const wxString& path)
{
  if (!wxFile::Exists(path))
    return file.Create(path);
  const int answer = dialogs().messageBox(
      nullptr, wxString::Format(_("Append log to file '%s' (choosing [No] will overwrite it)?"), path), _("Question"),
      wxICON_QUESTION | wxYES_NO | wxCANCEL);
  if (answer == wxYES)
    return file.Open(path, wxFile::write_append);
  if (answer == wxNO)
    return file.Create(path, true);
  return std::nullopt;
}

bool writeLines(wxFile& file, const wxTextCtrl& text)
{
  const int lines = text.GetNumberOfLines();
  for (int line = 0; line < lines; ++line) {
    if (!file.Write(text.GetLineText(line) + wxTextFile::GetEOL()))
      return false;
  }
  return file.Close();
}

}  // namespace

void saveLogText(wxFrame& frame, const wxTextCtrl& text)
{
  const std::optional<wxString> path = dialogs().chooseSaveFile(&frame, "log", "txt", "log.txt");
  if (!path)
    return;
  wxFile file;
  const std::optional<bool> opened = openLogFile(file, *path);
  if (!opened)
    return;
  if (!*opened || !writeLines(file, text)) {
    wxLogError(_("Can't save log contents to file."));
    return;
  }
  wxLogStatus(&frame, _("Log saved to the file '%s'."), *path);
}

}  // namespace brevlan::log
