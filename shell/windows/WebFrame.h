#pragma once
// A web window: a top-level frame whose client area is one browser view showing a page of the
// media server or the local page. It keeps the bridge commands' per-window data, hands
// "brevlan://" navigations to the bridge, follows the page title, puts focus into the page and
// remembers the geometry of named windows.

#include "server/ServerState.h"
#include "windows/BridgeTurns.h"
#include "windows/JsonStore.h"
#include "windows/WebViewSignals.h"

#include <wx/frame.h>
#include <wx/string.h>

#include <memory>

class wxMenu;
class wxTimer;
class wxTimerEvent;
class wxWebView;
class wxWebViewEvent;

namespace brevlan {

class WebFrame : public wxFrame, public WebViewOwner, public BridgeTurnTaker {
public:
  // Members only; the window itself is made by WebCreate.
  WebFrame();
  WebFrame(const wxString& name, const wxString& title, const wxString& url, int width, int height);
  ~WebFrame() override;

  // Creates the window at the outer size `width` x `height` (a named window at its saved place and
  // size instead), showing `url`. A name other than "frame" makes the window a named one.
  void WebCreate(const wxString& name, const wxString& title, const wxString& url, int width, int height);

  // The address of the page shown now, as the browser reports it.
  wxString pageUrl() const;
  void loadUrl(const wxString& url);
  // Puts focus into the page 50 ms from now, unless a request is already under way.
  void scheduleFocus();

  // Told every server state change: other web windows close when the server stops or fails.
  virtual void OnServerState(ServerState state);
  // The close handler: a web window simply goes.
  virtual void OnClose(wxCloseEvent& event);

  // A modal box over this window captioned with the program's name: a bridge call failed.
  void showError(const wxString& text);

  // Destroys the window now, or when its running bridge calls (and the dialogs they show) have
  // returned: nothing may pull the window from under them.
  void destroyWhenFree();

  // Per-window values of the winProp* bridge commands.
  JsonStore windowProps;
  // Full path of the first file of the last drop; empty when none or taken by dndFiles.
  wxString droppedFile;

private:
  void OnActivate(wxActivateEvent& event);
  void OnLoaded(wxWebViewEvent& event);
  void OnTitleChanged(wxWebViewEvent& event);
  void OnNavigating(wxWebViewEvent& event);
  void OnWebError(wxWebViewEvent& event);
  void OnFocusTimer(wxTimerEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnNewWindow(wxCommandEvent& event);
  void OnMenuOpen(wxMenuEvent& event);

  void newWindowRequested(const wxString& url) override;
  bool bridgeCallAllowed(const wxString& url) override;
  void navigationStarting(const wxString& url) override;
  void documentArriving(const wxString& url, bool mainFrame, bool opaque) override;
  void pageCommitted(const wxString& url) override;
  void mainLoadAbandoned() override;
  void pageProcessEnded() override;
  void subFrameLoaded(const wxString& url, bool sameOriginAsTop) override;
  void bridgeTurnRequested() override;
  bool mayTakeTurn() const override { return pageMayUseClipboard(); }
  void turnGranted() override;
  void pageTookTurn() override;

  void refuseBridgeCall(const wxString& url, const wxString& source);
  void runBridgeCallHere(const wxString& url);
  // The page goes, and with it whatever it asked for: a call waiting for a turn, its turn (once a
  // call it made has ended).
  void forgetPage(const wxString& nextPage, bool nextPageOpaque);
  // True while the main frame shows a trusted page (or, before its first page, the window opened
  // at a trusted address) that is not of an opaque origin, and no sub-frame of it holds or is about
  // to show a document of another origin.
  bool shownPageTrusted() const;
  // True while the shown page is trusted and, since its commit, no frame was sent to (or the main
  // frame is about to show) a document the program does not trust.
  bool pageMayUseClipboard() const;
  // Sets the page's script clipboard access to pageMayUseClipboard(); a page that loses it gives
  // up the turn it holds.
  void updateClipboardAccess();

  void createMenuBar();
  // Tells the page that a bridge call has ended and its result is on the clipboard; the window's
  // turn `turn` ends once the page's listeners have run.
  void signalBridgeReturn(unsigned long turn);
  // The turn `turn` ends unless the page calls (or its listeners return) within `ms`.
  void watchTurn(unsigned long turn, int ms);
  void OnTurnTimer(wxTimerEvent& event);

  bool focusPending = false;
  wxWebView* webView = nullptr;
  wxString frameTitle;
  wxMenu* systemMenu = nullptr;
  wxTimer* focusTimer = nullptr;
  wxTimer* turnTimer = nullptr;
  // The turn turnTimer watches.
  unsigned long watchedTurn = noTurn;
  // The turn whose "brevlanturn" event the page was sent and has neither taken nor called in yet.
  unsigned long offeredTurn = noTurn;
  std::unique_ptr<WebViewSignals> webViewSignals;
  // Bridge calls of this window under way (they nest while a dialog of one runs).
  int runningCalls = 0;
  // Counts the pages the window has shown: a call belongs to the page load that made it.
  unsigned long pageLoad = 0;
  bool destroyPending = false;
  // The address of the page the main frame committed last; before the first commit, the address
  // the window opened at.
  wxString committedPage;
  // The document the main frame committed last has an opaque origin (a sandbox its response set).
  bool pageOpaque = false;
  // The main frame's document about to commit has an opaque origin.
  bool arrivingOpaque = false;
  // Since the last commit a frame was sent to (or the main frame is about to show) a document the
  // program does not trust.
  bool untrustedLoad = false;
  // The first sub-frame of the shown page that holds (or is about to show) a document of another
  // origin; empty: none.
  wxString foreignFrame;
  // A call made while another window held the turn, run when this window's turn comes.
  wxString waitingCall;
};

// The window title for a page title: the trimmed page title, or `frameTitle` when that is empty,
// begins with "http://" or ends with ".html".
wxString titleForPage(const wxString& pageTitle, const wxString& frameTitle);

// How long a window keeps the turn when its page has taken it and does not call.
constexpr int bridgeTurnIdleMs = 5000;
// How long a window keeps the turn while its page's listeners of the turn's event, or of a call's
// end, have not returned: a page slowed down by a busy machine must not lose its arguments or its
// result to another window, but a page that hangs must not keep every other window's calls.
constexpr int bridgeListenerBoundMs = 30000;

// Labels keep the key names they show, but no menu item of a web window becomes a live shortcut.
void disarmAccelerators(wxMenu* menu);

}  // namespace brevlan
