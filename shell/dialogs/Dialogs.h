#pragma once
// Every modal question the program puts to the user: message boxes, text entry, file and folder
// choosers. The program shows the toolkit's own; a test run puts the journal's in their place (see
// log/JournalDialogs.h) and in-process tests put stand-ins that record the question and answer it.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <optional>

class wxWindow;

namespace brevlan {

// The button that closed a box with a check box below its text, and whether that box was ticked.
struct CheckedAnswer {
  int button;
  bool checked;
};

class Dialogs {
public:
  virtual ~Dialogs() = default;

  // A message box captioned `caption` over `parent` (null: none); the button chosen (wxOK, wxYES,
  // wxNO, wxCANCEL).
  virtual int messageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style) = 0;

  // A message box with a check box labelled `checkBoxLabel` below the text, unticked at first; the
  // button chosen (wxOK, wxYES, wxNO, wxCANCEL) and the check box's state.
  virtual CheckedAnswer checkedMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style,
                                          const wxString& checkBoxLabel) = 0;

  // A text entry box; the text on OK, nothing otherwise.
  virtual std::optional<wxString> textEntry(wxWindow* parent, const wxString& message, const wxString& caption,
                                            const wxString& defaultText) = 0;

  // An open-file dialog starting in `folder`; the chosen file's full path on OK.
  virtual std::optional<wxString> chooseFile(wxWindow* parent, const wxString& title, const wxString& folder) = 0;

  // A folder dialog starting at `folder`; the chosen folder on OK.
  virtual std::optional<wxString> chooseFolder(wxWindow* parent, const wxString& title, const wxString& folder) = 0;

  // Several log records that reach the user at once, in one window titled `title`: each text with its
  // level (wxLOG_Error, wxLOG_Warning) and time; `style` the icon of the most severe.
  virtual void logRecords(const wxArrayString& texts, const wxArrayInt& levels, const wxArrayLong& times,
                          const wxString& title, long style) = 0;

  // A save dialog for a `what` file (its title says so), offering `defaultName` and the files that
  // end in ".`extension`"; the chosen path on OK.
  virtual std::optional<wxString> chooseSaveFile(wxWindow* parent, const wxString& what, const wxString& extension,
                                                 const wxString& defaultName) = 0;
};

// The dialogs in use: the toolkit's, unless others have been put in their place.
Dialogs& dialogs();

// Puts `replacement` in place of the toolkit's dialogs until called again with null; it must live
// until then.
void replaceDialogs(Dialogs* replacement);

}  // namespace brevlan
