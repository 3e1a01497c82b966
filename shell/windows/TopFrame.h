#pragma once
// The main window: at most one, its page follows the media server's state, and closing it decides
// whether the whole program ends.

#include "windows/WebFrame.h"

namespace brevlan {

class TopFrame : public WebFrame {
public:
  // `page` 0 to 3 picks the server page to show once the server runs.
  explicit TopFrame(int page);
  ~TopFrame() override;

  void OnServerState(ServerState state) override;
  // Ends the program, closes only this window, or asks "Confirm exit" (see ExitDecision.h).
  void OnClose(wxCloseEvent& event) override;

  // The address for the server's current state; building the server page uses up the page
  // choice, so the next server page is the first one again.
  wxString stateUrl();
  void showPage(int page);

private:
  const wxString localPage;
  int pageIndex = 0;
};

// The main window, or null while there is none.
extern TopFrame* theMainWindow;

}  // namespace brevlan
