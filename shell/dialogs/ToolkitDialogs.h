/*
 * Declares the Dialogs implementation that serves the program whenever no replacement is set. Each
 * question of the Dialogs interface is answered by a modal toolkit dialog, and a cancellation
 * comes back as an empty optional or as wxCANCEL.
 */
#pragma once
// The toolkit's own dialogs, shown modally; the ones a user meets.

#include "dialogs/Dialogs.h"

namespace brevlan {

// Holds no state, so the single instance that dialogs() keeps can serve every call.
class ToolkitDialogs : public Dialogs {
public:
  int messageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style) override;
  CheckedAnswer checkedMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style,
                                  const wxString& checkBoxLabel) override;
  std::optional<wxString> textEntry(wxWindow* parent, const wxString& message, const wxString& caption,
                                    const wxString& defaultText) override;
  std::optional<wxString> chooseFile(wxWindow* parent, const wxString& title, const wxString& folder) override;
  std::optional<wxString> chooseFolder(wxWindow* parent, const wxString& title, const wxString& folder) override;
  void logRecords(const wxArrayString& texts, const wxArrayInt& levels, const wxArrayLong& times, const wxString& title,
                  long style) override;
  std::optional<wxString> chooseSaveFile(wxWindow* parent, const wxString& what, const wxString& extension,
                                         const wxString& defaultName) override;
};

}  // namespace brevlan
