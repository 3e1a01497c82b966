#include "windows/WebFrame.h"

#include "app/AppHooks.h"
#include "dialogs/Dialogs.h"
#include "icons/AppIcons.h"
#include "log/TestJournal.h"
#include "menu/AppMenu.h"
#include "menu/AppMenuId.h"
#include "server/Srv.h"
#include "settings/Settings.h"
#include "windows/BridgeCall.h"
#include "windows/Clipboard.h"
#include "windows/DefaultBrowser.h"
#include "windows/PageAddresses.h"
#include "windows/WebWindows.h"
#include "windows/WindowGeometry.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/webview.h>

namespace brevlan {

namespace {

constexpr int focusDelayMs = 50;
const wxSize minimumSize(300, 350);

// The bridge's view of the system: the real clipboard and this window's message box. A result
// goes only to the page load that made the call: once the window shows another page (or none),
// the result is not written, while emptying the clipboard gives no one anything and always
// happens.
class WindowBridgePort : public BridgePort {
public:
  WindowBridgePort(WebFrame& frame, const unsigned long& shownLoad)
      : frame(frame), shownLoad(shownLoad), callerLoad(shownLoad)
  {
  }
  ClipboardText readClipboardText() override { return brevlan::readClipboardText(); }
  void setClipboardText(const wxString& text) override
  {
    if (text.empty() || shownLoad == callerLoad)
      brevlan::setClipboardText(text);
  }
  void showError(const wxString& text) override { frame.showError(text); }

private:
  WebFrame& frame;
  const unsigned long& shownLoad;
  const unsigned long callerLoad;
};

// An empty document takes the origin of the frame that made it, which is judged on its own.
bool isEmptyFrame(const wxString& url)
{
  return url == "about:blank" || url == "about:srcdoc";
}

// A blob: document has the origin of the page that made it, written inside its address.
bool isTrustedDocument(const wxString& url)
{
  wxString inner;
  return isTrustedAddress(url.StartsWith("blob:", &inner) ? inner : url);
}

void releaseTurn(void* turn)
{
  bridgeTurns().release(reinterpret_cast<unsigned long>(turn));
}

void notePageTookTurn(void* turn)
{
  bridgeTurns().pageTook(reinterpret_cast<unsigned long>(turn));
}

}  // namespace

WebFrame::WebFrame() = default;

WebFrame::WebFrame(const wxString& name, const wxString& title, const wxString& url, int width, int height)
{
  WebCreate(name, title, url, width, height);
}

WebFrame::~WebFrame()
{
  bridgeTurns().leave(*this);
  webViewSignals.reset();
  delete focusTimer;
  delete turnTimer;
}

void WebFrame::WebCreate(const wxString& name, const wxString& title, const wxString& url, int width, int height)
{
  const wxSize size = fitToWorkArea(nullptr, wxSize(width, height));
  if (!Create(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE, name)) {
    wxLogFatalError("Unable to create window frame: %s", name);
  }
  followServerState();
  focusTimer = new wxTimer(this);
  turnTimer = new wxTimer(this);
  frameTitle = title;
  SetIcons(windowIcons());
  SetMinSize(minimumSize);
  DragAcceptFiles(true);
  if (name != wxFrameNameStr) {
    settingsStore();  // geometry goes to the program's own store, which must exist first
    restoreNamedWindow(this, size);
  }
  createMenuBar();
  journalLine("show " + journalEscape(name) + " " + journalEscape(url));
  // A new view holds no document yet. Opened at a trusted address, its first page has clipboard
  // access from its first script; any other address loads without it.
  committedPage = url;
  webView = wxWebView::New(this, wxID_ANY, url, wxPoint(0, 0), GetClientSize(), wxWebViewBackendDefault, wxBORDER_NONE);
  setScriptClipboardAccess(webView, pageMayUseClipboard());
  webViewSignals = std::make_unique<WebViewSignals>(webView, *this);
  webView->DragAcceptFiles(true);

  Bind(wxEVT_CLOSE_WINDOW, &WebFrame::OnClose, this);
  Bind(wxEVT_ACTIVATE, &WebFrame::OnActivate, this);
  webView->Bind(wxEVT_WEBVIEW_LOADED, &WebFrame::OnLoaded, this);
  webView->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &WebFrame::OnTitleChanged, this);
  webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &WebFrame::OnNavigating, this);
  webView->Bind(wxEVT_WEBVIEW_ERROR, &WebFrame::OnWebError, this);
  Bind(wxEVT_TIMER, &WebFrame::OnFocusTimer, this, focusTimer->GetId());
  Bind(wxEVT_TIMER, &WebFrame::OnTurnTimer, this, turnTimer->GetId());
  Bind(wxEVT_DROP_FILES, &WebFrame::OnDropFiles, this);
  webView->Bind(wxEVT_DROP_FILES, &WebFrame::OnDropFiles, this);
  Bind(wxEVT_MENU, &WebFrame::OnNewWindow, this, IdNewWindow);
  Bind(wxEVT_MENU_OPEN, &WebFrame::OnMenuOpen, this);
  Show(true);
}

// The window's one menu stands in for the system menu of the window's title bar.
void WebFrame::createMenuBar()
{
  systemMenu = new wxMenu;
  buildAppMenu(systemMenu, true);
  disarmAccelerators(systemMenu);
  auto* menuBar = new wxMenuBar;
  menuBar->Append(systemMenu, _("&Window"));
  SetMenuBar(menuBar);
}

wxString WebFrame::pageUrl() const
{
  return webView->GetCurrentURL();
}

void WebFrame::loadUrl(const wxString& url)
{
  journalLine("show " + journalEscape(GetName()) + " " + journalEscape(url));
  webView->LoadURL(url);
}

void WebFrame::scheduleFocus()
{
  focusPending = true;
  focusTimer->StartOnce(focusDelayMs);
}

void WebFrame::OnServerState(ServerState state)
{
  if (state != ServerStopped && state != ServerFailed)
    return;
  destroyWhenFree();
}

void WebFrame::OnClose(wxCloseEvent&)
{
  destroyWhenFree();
}

void WebFrame::destroyWhenFree()
{
  if (runningCalls > 0) {
    destroyPending = true;
    return;
  }
  Show(false);
  Destroy();
}

void WebFrame::showError(const wxString& text)
{
  dialogs().messageBox(this, text, appDisplayName(), wxOK | wxICON_EXCLAMATION | wxCENTRE);
}

void WebFrame::OnActivate(wxActivateEvent& event)
{
  if (event.GetActive() && !IsIconized() && !focusPending)
    scheduleFocus();
}

void WebFrame::OnLoaded(wxWebViewEvent& event)
{
  journalLine("loaded " + journalEscape(event.GetURL()));
  if (IsActive() && !focusPending)
    scheduleFocus();
}

void WebFrame::OnTitleChanged(wxWebViewEvent& event)
{
  SetTitle(titleForPage(event.GetString(), frameTitle));
}

// The bridge: a "brevlan://" navigation never takes place; it runs a command for a page the
// program trusts (bridgeCallAllowed refused the others before), one call at a time across windows.
void WebFrame::OnNavigating(wxWebViewEvent& event)
{
  const wxString url = event.GetURL();
  if (!isBridgeUrl(url))
    return;
  event.Veto();
  if (!bridgeTurns().claim(*this)) {
    waitingCall = url;
    journalLine("waiting " + journalEscape(url));
    bridgeTurns().ask(*this);
    return;
  }
  runBridgeCallHere(url);
}

// The window holds the turn for as long as the call runs, whatever happens to its page meanwhile:
// another window's arguments must not reach the clipboard before this call has written to it for
// the last time.
void WebFrame::runBridgeCallHere(const wxString& url)
{
  const unsigned long turn = bridgeTurns().currentTurn();
  const unsigned long load = pageLoad;
  turnTimer->Stop();
  offeredTurn = noTurn;
  ++runningCalls;
  bridgeTurns().callStarted();
  WindowBridgePort port(*this, pageLoad);
  runBridgeCall(url, this, port, appHooks().runGuiCommand);
  bridgeTurns().callEnded();
  --runningCalls;
  if (destroyPending) {
    if (runningCalls == 0)
      destroyWhenFree();
    return;
  }
  // The page that made the call is gone: no page the window shows now hears of its end.
  if (load != pageLoad) {
    if (runningCalls == 0)
      bridgeTurns().release(*this);
    return;
  }
  // A call made while a dialog of an earlier one runs ends inside it: the turn stays.
  if (runningCalls > 0) {
    signalBridgeReturn(noTurn);
    return;
  }
  signalBridgeReturn(turn);
  watchTurn(turn, bridgeListenerBoundMs);
}

void WebFrame::watchTurn(unsigned long turn, int ms)
{
  watchedTurn = turn;
  turnTimer->StartOnce(ms);
}

// A page that holds the turn and neither calls nor returns from its listeners would stop every
// other window's calls for good. A call under way keeps the turn whatever the time.
void WebFrame::OnTurnTimer(wxTimerEvent&)
{
  if (runningCalls > 0 || !bridgeTurns().heldBy(*this))
    return;
  journalLine("turn ended " + journalEscape(committedPage));
  bridgeTurns().release(watchedTurn);
}

// WebKit does not say which frame starts a navigation; while the page holds a frame of another
// origin, any call may come from it and every call is refused.
bool WebFrame::bridgeCallAllowed(const wxString& url)
{
  if (pageMayUseClipboard())
    return true;
  refuseBridgeCall(url, foreignFrame.empty() ? committedPage : foreignFrame);
  return false;
}

void WebFrame::subFrameLoaded(const wxString& url, bool sameOriginAsTop)
{
  if (!foreignFrame.empty())
    return;
  if (sameOriginAsTop && (isEmptyFrame(url) || isTrustedDocument(url)))
    return;
  foreignFrame = url;
  updateClipboardAccess();
}

void WebFrame::refuseBridgeCall(const wxString& url, const wxString& source)
{
  wxLogMessage("Bridge call %s refused for page %s", url, source);
  journalLine("refused " + journalEscape(url) + "\t" + journalEscape(source));
}

// Only a trusted page may read the clipboard, which carries other programs' text and the bridge's
// traffic. Access ends before a document the program does not trust loads or is shown in any frame:
// WebKit waits for the answers to its navigation and response decisions, so the change reaches the
// web process before such a document can run. A trusted page whose frames are all trusted keeps
// access while it loads another trusted page, so the new page has it from its first script. Once
// access has ended it comes back only when the main frame commits a trusted page: the commit
// reaches the program after the web process has moved on, so the first scripts of a page that
// follows a foreign one run without it.
void WebFrame::navigationStarting(const wxString& url)
{
  if (isEmptyFrame(url) || isTrustedDocument(url))
    return;
  untrustedLoad = true;
  updateClipboardAccess();
}

// A document in a sandbox of an opaque origin counts as one of another origin, even at a trusted
// address. A sub-frame's document is judged here already, before it commits: once it runs, the
// program hears of it only after its first scripts.
void WebFrame::documentArriving(const wxString& url, bool mainFrame, bool opaque)
{
  if (!mainFrame) {
    if (!foreignFrame.empty() || isEmptyFrame(url) || isTrustedDocument(url))
      return;
    foreignFrame = url;
    updateClipboardAccess();
    return;
  }
  arrivingOpaque = opaque;
  if (!opaque && isTrustedDocument(url))
    return;
  untrustedLoad = true;
  updateClipboardAccess();
}

void WebFrame::pageCommitted(const wxString& url)
{
  forgetPage(url, arrivingOpaque);
}

// What turned access off for the load that never committed never ran: a page shown that is trusted
// with all its frames has its access and its turns back. A sub-frame's document still on its way
// is judged again when it arrives, before it commits.
void WebFrame::mainLoadAbandoned()
{
  arrivingOpaque = false;
  if (!untrustedLoad || !shownPageTrusted())
    return;
  untrustedLoad = false;
  updateClipboardAccess();
}

// A page that crashed is not shown any more; whatever loads next is judged from its commit.
void WebFrame::pageProcessEnded()
{
  forgetPage(wxString(), false);
}

void WebFrame::forgetPage(const wxString& nextPage, bool nextPageOpaque)
{
  ++pageLoad;
  committedPage = nextPage;
  pageOpaque = nextPageOpaque;
  arrivingOpaque = false;
  untrustedLoad = false;
  foreignFrame.clear();
  waitingCall.clear();
  offeredTurn = noTurn;
  turnTimer->Stop();
  bridgeTurns().leave(*this);
  updateClipboardAccess();
}

bool WebFrame::shownPageTrusted() const
{
  return isTrustedAddress(committedPage) && !pageOpaque && foreignFrame.empty();
}

bool WebFrame::pageMayUseClipboard() const
{
  return shownPageTrusted() && !untrustedLoad;
}

void WebFrame::updateClipboardAccess()
{
  const bool allowed = pageMayUseClipboard();
  setScriptClipboardAccess(webView, allowed);
  if (allowed)
    bridgeTurns().passOn();
  else
    bridgeTurns().release(*this);
}

void WebFrame::bridgeTurnRequested()
{
  bridgeTurns().ask(*this);
}

// Runs from the event loop: the turn may come while another window finishes its own call. By
// then the page may be gone and the turn with it. The idle time counts only once the page has run
// its listeners: a page too busy to take the event at once is not idle.
void WebFrame::turnGranted()
{
  const unsigned long turn = bridgeTurns().currentTurn();
  watchTurn(turn, bridgeListenerBoundMs);
  CallAfter([this, turn] {
    if (!bridgeTurns().heldBy(*this) || bridgeTurns().currentTurn() != turn)
      return;
    if (!waitingCall.empty()) {
      const wxString url = waitingCall;
      waitingCall.clear();
      runBridgeCallHere(url);
      return;
    }
    offeredTurn = turn;
    dispatchPageEvent(webView, "brevlanturn", notePageTookTurn, reinterpret_cast<void*>(turn));
  });
}

// The listeners may return after the page's call has already begun (the call's navigation can
// overtake the end of the event's script); that call's end watches the turn then.
void WebFrame::pageTookTurn()
{
  const unsigned long turn = bridgeTurns().currentTurn();
  if (offeredTurn != turn)
    return;
  offeredTurn = noTurn;
  watchTurn(turn, bridgeTurnIdleMs);
}

// A page never gets a window of the program's own: a web address opens in the desktop's browser,
// anything else is refused.
void WebFrame::newWindowRequested(const wxString& url)
{
  if (isWebAddress(url)) {
    openInDefaultBrowser(url);
    return;
  }
  wxLogMessage("New window for %s refused", url);
  journalLine("refused window " + journalEscape(url));
}

void WebFrame::signalBridgeReturn(unsigned long turn)
{
  dispatchPageEvent(webView, "brevlanreturn", releaseTurn, reinterpret_cast<void*>(turn));
}

void WebFrame::OnWebError(wxWebViewEvent& event)
{
  wxLogMessage("WebView Error: %s", event.GetString());
}

void WebFrame::OnFocusTimer(wxTimerEvent&)
{
  setFocus(webView);
  focusPending = false;
}

void WebFrame::OnDropFiles(wxDropFilesEvent& event)
{
  if (event.GetNumberOfFiles() > 0)
    droppedFile = event.GetFiles()[0];
}

void WebFrame::OnNewWindow(wxCommandEvent&)
{
  const wxSize size = GetSize();
  new WebFrame(wxFrameNameStr, _("Loading"), pageUrl(), size.GetWidth(), size.GetHeight());
}

void WebFrame::OnMenuOpen(wxMenuEvent&)
{
  refreshAppMenu(systemMenu);
  disarmAccelerators(systemMenu);
}

wxString titleForPage(const wxString& pageTitle, const wxString& frameTitle)
{
  wxString title = pageTitle;
  title.Trim(true).Trim(false);
  if (title.empty() || title.StartsWith("http://") || title.EndsWith(".html"))
    return frameTitle;
  return title;
}

// wxGTK turns the text after a tab in a menu label into a live shortcut; with spaces in its place
// the label still shows the keys.
void disarmAccelerators(wxMenu* menu)
{
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->GetSubMenu() != nullptr)
      disarmAccelerators(item->GetSubMenu());
    const wxString label = item->GetItemLabel();
    if (label.Find('\t') == wxNOT_FOUND)
      continue;
    wxString shown = label;
    shown.Replace("\t", "    ");
    item->SetItemLabel(shown);
  }
}

}  // namespace brevlan
