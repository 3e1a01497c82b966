/*
 * Implements the main window. It shows the address derived from the server's state and reloads it
 * on every state change. On close it combines the ExitMode setting, whether a server this program
 * launched still runs, and possibly the user's answer, then quits, closes only the window or stays
 * open.
 */
#include "windows/TopFrame.h"

#include "app/AppHooks.h"
#include "dialogs/Dialogs.h"
#include "server/Srv.h"
#include "settings/Settings.h"
#include "windows/ExitDecision.h"
#include "windows/PageAddresses.h"
#include "windows/WebWindows.h"

#include <wx/app.h>
#include <wx/intl.h>

namespace brevlan {

TopFrame* theMainWindow = nullptr;

namespace {

struct ExitQuestion {
  ExitAnswer answer;
  bool remember;
};

ExitQuestion askConfirmExit(wxWindow* parent)
{
  const CheckedAnswer answer =
      dialogs().checkedMessageBox(parent,
                                  _("Would you like to exit and stop the server?\n\n"
                                    "Press \"No\" to close this window and keep server running.\n"),
                                  _("Confirm exit"), wxYES_NO | wxCANCEL | wxICON_QUESTION | wxCENTRE,
                                  _("Remember my choice and do not show this message again"));
  // Cancel is tested before No; any other button counts as Yes.
  if (answer.button == wxCANCEL)
    return {ExitAnswer::Cancel, answer.checked};
  if (answer.button == wxNO)
    return {ExitAnswer::No, answer.checked};
  return {ExitAnswer::Yes, answer.checked};
}

}  // namespace

TopFrame::TopFrame(int page) : localPage(localPageUrl())
{
  // keepCurrentPage leaves pageIndex at its default of 0.
  if (page != keepCurrentPage)
    pageIndex = page;
}

TopFrame::~TopFrame()
{
  theMainWindow = nullptr;
  // Clears the application's top window so it does not keep pointing at this destroyed frame.
  if (wxTheApp != nullptr && wxTheApp->GetTopWindow() == this)
    wxTheApp->SetTopWindow(nullptr);
}

wxString TopFrame::stateUrl()
{
  const ServerState state = srv::state();
  const wxString url = brevlan::stateUrl({state, localPage, srv::httpPort(), pageIndex, srv::errorText()});
  // The choice is used up once a running server's page is built, so later state changes show page
  // 0.
  if (state == ServerRunning)
    pageIndex = 0;
  return url;
}

void TopFrame::showPage(int page)
{
  pageIndex = page;
  loadUrl(stateUrl());
}

void TopFrame::OnServerState(ServerState)
{
  loadUrl(stateUrl());
}

void TopFrame::OnClose(wxCloseEvent& event)
{
  const int exitMode = getExitMode();
  const bool ownedAndRunning = srv::isRunning() && srv::ownsProcess();
  CloseOutcome outcome = closeOutcome(event.CanVeto(), ownedAndRunning, exitMode);
  if (outcome == CloseOutcome::AskUser) {
    const ExitQuestion question = askConfirmExit(this);
    const AnsweredClose answered = answeredClose(question.answer, question.remember);
    // The remembered choice is stored before it is acted on, so quitting does not lose it.
    if (answered.rememberedExitMode)
      setExitMode(*answered.rememberedExitMode);
    outcome = answered.outcome;
  }
  switch (outcome) {
    case CloseOutcome::KeepOpen: event.Veto(); return;
    case CloseOutcome::CloseWindow: destroyWhenFree(); return;
    // QuitProgram.
    default: app::quit(); return;
  }
}

}  // namespace brevlan
