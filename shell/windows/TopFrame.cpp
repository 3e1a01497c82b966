#include "windows/TopFrame.h"

#include "IApp.h"
#include "TestJournal.h"
#include "server/Srv.h"
#include "settings/Settings.h"
#include "windows/ExitDecision.h"
#include "windows/PageAddresses.h"
#include "windows/WebWindows.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/richmsgdlg.h>

namespace brevlan {

TopFrame* theMainWindow = nullptr;

namespace {

struct ExitQuestion {
  ExitAnswer answer;
  bool remember;
};

ExitQuestion askConfirmExit(wxWindow* parent) {
  wxRichMessageDialog dialog(
      parent,
      _("Would you like to exit and stop the server?\n\n"
        "Press \"No\" to close this window and keep server running.\n"),
      _("Confirm exit"), wxYES_NO | wxCANCEL | wxICON_QUESTION | wxCENTRE);
  dialog.ShowCheckBox(_("Remember my choice and do not show this message again"), false);
  journalLine("ask Confirm exit");
  const int result = dialog.ShowModal();
  const bool remember = dialog.IsCheckBoxChecked();
  if (result == wxID_CANCEL) return {ExitAnswer::Cancel, remember};
  if (result == wxID_NO) return {ExitAnswer::No, remember};
  return {ExitAnswer::Yes, remember};
}

}  // namespace

TopFrame::TopFrame(int page) : localPage(localPageUrl()) {
  if (page != keepCurrentPage) pageIndex = page;
}

TopFrame::~TopFrame() {
  theMainWindow = nullptr;
  if (wxTheApp != nullptr && wxTheApp->GetTopWindow() == this) wxTheApp->SetTopWindow(nullptr);
}

wxString TopFrame::stateUrl() {
  const ServerState state = srv::state();
  const wxString url =
      brevlan::stateUrl({state, localPage, srv::httpPort(), pageIndex, srv::errorText()});
  if (state == ServerRunning) pageIndex = 0;
  return url;
}

void TopFrame::showPage(int page) {
  pageIndex = page;
  loadUrl(stateUrl());
}

void TopFrame::OnServerState(ServerState) { loadUrl(stateUrl()); }

void TopFrame::OnClose(wxCloseEvent& event) {
  const int exitMode = getExitMode();
  const bool ownedAndRunning = srv::isRunning() && srv::ownsProcess();
  CloseOutcome outcome = closeOutcome(event.CanVeto(), ownedAndRunning, exitMode);
  if (outcome == CloseOutcome::AskUser) {
    const ExitQuestion question = askConfirmExit(this);
    const AnsweredClose answered = answeredClose(question.answer, question.remember);
    if (answered.rememberedExitMode) setExitMode(*answered.rememberedExitMode);
    outcome = answered.outcome;
  }
  switch (outcome) {
    case CloseOutcome::KeepOpen: event.Veto(); return;
    case CloseOutcome::CloseWindow: destroyWhenFree(); return;
    default: app::quit(); return;
  }
}

}  // namespace brevlan
