/*
 * Shows the program's single update window. The static show calls reuse the window recorded in
 * theUpdateDialog or create one, then put it into the checking state or the state for an outcome.
 * The constructor records each new window, and closing or destruction clears the record, so the
 * next show call makes a fresh window. Every state change goes through setText, which rewraps,
 * refits, shows and raises the window.
 */
#include "update/UpdateDialog.h"

#include "app/AppHooks.h"
#include "update/ProgramVersion.h"
#include "windows/DefaultBrowser.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace brevlan {
namespace {

// The window now open, or null; cleared in onClose before Destroy, so current() does not answer a
// window that is closing.
UpdateDialog* theUpdateDialog = nullptr;

}  // namespace

wxString updateOutcomeText(const update::UpdateOutcome& outcome, const wxString& currentVersion)
{
  const wxString newest = wxString::FromUTF8(outcome.newest.displayVersion);
  switch (outcome.status) {
    case update::UpdateStatus::UpToDate:
      return wxString::Format(_("You're up to date!\n\n%s %s is the newest version available."), appDisplayName(),
                              currentVersion);
    case update::UpdateStatus::NewerAvailable:
      return wxString::Format(_("A new version of %s is available!\n\n%s %s is available; you have %s."),
                              appDisplayName(), appDisplayName(), newest, currentVersion);
    case update::UpdateStatus::Failed: break;
  }
  // A Failed outcome breaks out of the switch and lands here, with the check's error under the
  // heading.
  return _("Unable to check for updates.") + "\n\n" + wxString::FromUTF8(outcome.error);
}

// Made without a parent, so it is a top-level window; the message's 360-pixel width matches the
// wrap width in setText.
UpdateDialog::UpdateDialog()
    : wxDialog(nullptr, wxID_ANY, _("Software Update"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "UpdateDialog")
{
  message = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(360, -1), 0, "updateMessage");
  openPageButton = new wxButton(this, wxID_ANY, _("Open Download Page"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "openPage");
  auto* const closeButton = new wxButton(this, wxID_CLOSE, _("Close"));
  auto* const buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(openPageButton, 0, wxRIGHT, 8);
  buttons->Add(closeButton);
  auto* const column = new wxBoxSizer(wxVERTICAL);
  column->Add(message, 1, wxALL | wxEXPAND, 16);
  column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 12);
  SetSizer(column);
  // Stays hidden until setOutcome finds a newer release that names a page.
  openPageButton->Hide();
  openPageButton->Bind(wxEVT_BUTTON, &UpdateDialog::onOpenPage, this);
  closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
  Bind(wxEVT_CLOSE_WINDOW, &UpdateDialog::onClose, this);
  theUpdateDialog = this;
}

UpdateDialog::~UpdateDialog()
{
  if (theUpdateDialog == this)
    theUpdateDialog = nullptr;
}

UpdateDialog* UpdateDialog::current()
{
  return theUpdateDialog;
}

void UpdateDialog::showChecking()
{
  UpdateDialog* const dialog = theUpdateDialog ? theUpdateDialog : new UpdateDialog();
  dialog->pageUrl.clear();
  dialog->openPageButton->Hide();
  dialog->setText(_("Checking for updates..."));
}

void UpdateDialog::showOutcome(const update::UpdateOutcome& outcome)
{
  UpdateDialog* const dialog = theUpdateDialog ? theUpdateDialog : new UpdateDialog();
  dialog->setOutcome(outcome);
}

void UpdateDialog::setOutcome(const update::UpdateOutcome& outcome)
{
  // The button and pageUrl are set together, so a later outcome without a page also leaves
  // onOpenPage nothing to open.
  const bool offerPage = outcome.status == update::UpdateStatus::NewerAvailable && !outcome.newest.pageUrl.empty();
  pageUrl = offerPage ? wxString::FromUTF8(outcome.newest.pageUrl) : wxString();
  openPageButton->Show(offerPage);
  setText(updateOutcomeText(outcome, update::programVersion));
}

void UpdateDialog::setText(const wxString& text)
{
  message->SetLabelText(text);
  message->Wrap(360);
  // Refitting after each text keeps the window sized to the wrapped message, whose length differs
  // between the checking and outcome states.
  GetSizer()->Fit(this);
  Show();
  Raise();
}

void UpdateDialog::onOpenPage(wxCommandEvent&)
{
  if (!pageUrl.empty())
    openInDefaultBrowser(pageUrl);
}

void UpdateDialog::onClose(wxCloseEvent&)
{
  if (theUpdateDialog == this)
    theUpdateDialog = nullptr;
  Destroy();
}

}  // namespace brevlan
