#pragma once
// The modal dialogs the bridge commands show over the calling window. The program shows the
// toolkit's own; tests put a stand-in in their place that records the question and gives an answer.

#include <wx/string.h>

#include <optional>

class wxWindow;

namespace brevlan {

class CommandDialogs {
 public:
  virtual ~CommandDialogs() = default;
  // A message box captioned `caption`; the button chosen (wxOK, wxCANCEL, ...).
  virtual int messageBox(wxWindow* parent, const wxString& text, const wxString& caption,
                         long style) = 0;
  // A text entry box; the text on OK, nothing otherwise.
  virtual std::optional<wxString> textEntry(wxWindow* parent, const wxString& message,
                                            const wxString& caption,
                                            const wxString& defaultText) = 0;
  // An open-file dialog starting in `folder`; the chosen file's full path on OK.
  virtual std::optional<wxString> chooseFile(wxWindow* parent, const wxString& title,
                                             const wxString& folder) = 0;
  // A folder dialog starting at `folder`; the chosen folder on OK.
  virtual std::optional<wxString> chooseFolder(wxWindow* parent, const wxString& title,
                                               const wxString& folder) = 0;
};

// The dialogs in use: the toolkit's, unless a test has put others in their place.
CommandDialogs& commandDialogs();

// Puts `dialogs` in place of the toolkit's until called again with null.
void replaceCommandDialogs(CommandDialogs* dialogs);

}  // namespace brevlan
