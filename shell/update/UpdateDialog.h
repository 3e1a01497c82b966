#pragma once
// The update window: shows a running check and its answer, and offers the newer version's page.

#include "update/UpdateCheck.h"

#include <wx/dialog.h>

class wxButton;
class wxStaticText;

namespace brevlan {

// The text the update window shows for an outcome (the program's name and `currentVersion` in it).
wxString updateOutcomeText(const update::UpdateOutcome& outcome, const wxString& currentVersion);

class UpdateDialog : public wxDialog {
public:
  // Shows the one update window (creating it when needed) in its "checking" state.
  static void showChecking();

  // Shows the one update window (creating it when needed) with the outcome of a check.
  static void showOutcome(const update::UpdateOutcome& outcome);

  // The open update window, or null.
  static UpdateDialog* current();

private:
  UpdateDialog();
  ~UpdateDialog() override;

  void setOutcome(const update::UpdateOutcome& outcome);
  void setText(const wxString& text);
  void onOpenPage(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);

  wxStaticText* message;
  wxButton* openPageButton;
  wxString pageUrl;  // the newer release's page, opened by openPageButton
};

}  // namespace brevlan
