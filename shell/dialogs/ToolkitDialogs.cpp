/*
 * Answers each of the program's modal questions with the toolkit's stock dialogs. Every chooser
 * and entry box is built on the stack, shown modally, and returns an empty optional unless it was
 * closed with OK; the message boxes report buttons as wxYES, wxNO, wxOK or wxCANCEL. Log records
 * go through a private GUI log target, which collects them and then shows them in the toolkit's
 * own log window.
 */
#include "dialogs/ToolkitDialogs.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/textdlg.h>

namespace brevlan {
namespace {

// A dialog's modal result as the button a message box returns.
int boxButton(const int modalResult)
{
  // Any result other than yes, no or OK, such as closing the box from its title bar, reads as
  // wxCANCEL.
  switch (modalResult) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_OK: return wxOK;
    default: return wxCANCEL;
  }
}

// The toolkit shows several log records in a window of its own that only its GUI log target opens:
// the records are given to one such target and flushed.
class RecordsWindow : public wxLogGui {
public:
  void show(const wxArrayString& texts, const wxArrayInt& levels, const wxArrayLong& times)
  {
    for (size_t n = 0; n < texts.size(); ++n) {
      wxLogRecordInfo info;
      // Times arrive in seconds and the record wants milliseconds, so 5 becomes 5000.
      info.timestampMS = static_cast<wxLongLong_t>(times[n]) * 1000;
      DoLogRecord(static_cast<wxLogLevel>(levels[n]), texts[n], info);
    }
    // Records are only collected until the flush, which then shows them all in one window.
    Flush();
  }
};

}  // namespace

int ToolkitDialogs::messageBox(wxWindow* const parent, const wxString& text, const wxString& caption, const long style)
{
  return wxMessageBox(text, caption, style, parent);
}

CheckedAnswer ToolkitDialogs::checkedMessageBox(wxWindow* const parent, const wxString& text, const wxString& caption,
                                                const long style, const wxString& checkBoxLabel)
{
  wxRichMessageDialog dialog(parent, text, caption, style);
  // The check box always starts unticked; its state is read after the modal loop ends.
  dialog.ShowCheckBox(checkBoxLabel, false);
  const int result = dialog.ShowModal();
  return {boxButton(result), dialog.IsCheckBoxChecked()};
}

std::optional<wxString> ToolkitDialogs::textEntry(wxWindow* const parent, const wxString& message,
                                                  const wxString& caption, const wxString& defaultText)
{
  wxTextEntryDialog dialog(parent, message, caption, defaultText, wxOK | wxCANCEL | wxCENTRE);
  if (dialog.ShowModal() != wxID_OK)
    return std::nullopt;
  return dialog.GetValue();
}

std::optional<wxString> ToolkitDialogs::chooseFile(wxWindow* const parent, const wxString& title,
                                                   const wxString& folder)
{
  // The user can only confirm a file that already exists.
  wxFileDialog dialog(parent, title, folder, wxString(), "All Files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK)
    return std::nullopt;
  return dialog.GetPath();
}

std::optional<wxString> ToolkitDialogs::chooseFolder(wxWindow* const parent, const wxString& title,
                                                     const wxString& folder)
{
  wxDirDialog dialog(parent, title, folder, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK)
    return std::nullopt;
  return dialog.GetPath();
}

void ToolkitDialogs::logRecords(const wxArrayString& texts, const wxArrayInt& levels, const wxArrayLong& times,
                                const wxString&, long)
{
  RecordsWindow().show(texts, levels, times);
}

std::optional<wxString> ToolkitDialogs::chooseSaveFile(wxWindow* const parent, const wxString& what,
                                                       const wxString& extension, const wxString& defaultName)
{
  // The selector answers an empty string when the user cancels, so an empty path means no choice.
  const wxString path = wxSaveFileSelector(what, extension, defaultName, parent);
  if (path.empty())
    return std::nullopt;
  return path;
}

}  // namespace brevlan
