#include "windows/WebFrame.h"

#include "AppIcons.h"
#include "IApp.h"
#include "TestJournal.h"
#include "dialogs/Dialogs.h"
#include "server/Srv.h"
#include "settings/Settings.h"
#include "tray/AppMenu.h"
#include "tray/AppMenuId.h"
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

#include <webkit2/webkit2.h>

namespace brevlan {

namespace {

constexpr int focusDelayMs = 50;
const wxSize minimumSize(300, 350);

// The bridge's view of the system: the real clipboard and this window's message box.
class WindowBridgePort : public BridgePort {
 public:
  explicit WindowBridgePort(WebFrame& frame) : frame(frame) {}
  wxString readClipboardText() override { return brevlan::readClipboardText(); }
  void setClipboardText(const wxString& text) override { brevlan::setClipboardText(text); }
  void showError(const wxString& text) override { frame.showError(text); }

 private:
  WebFrame& frame;
};

// An empty document takes the origin of the frame that made it, which has been judged already.
bool isEmptyFrame(const wxString& url) { return url == "about:blank" || url == "about:srcdoc"; }

}  // namespace

WebFrame::WebFrame() = default;

WebFrame::WebFrame(const wxString& name, const wxString& title, const wxString& url, int width,
                   int height) {
  WebCreate(name, title, url, width, height);
}

WebFrame::~WebFrame() {
  webViewSignals.reset();
  delete focusTimer;
}

void WebFrame::WebCreate(const wxString& name, const wxString& title, const wxString& url,
                         int width, int height) {
  const wxSize size = fitToWorkArea(nullptr, wxSize(width, height));
  if (!Create(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE, name)) {
    wxLogFatalError("Unable to create window frame: %s", name);
  }
  followServerState();
  focusTimer = new wxTimer(this);
  frameTitle = title;
  SetIcons(windowIcons());
  SetMinSize(minimumSize);
  DragAcceptFiles(true);
  if (name != wxFrameNameStr) {
    settingsStore();  // geometry goes to the program's own store, which must exist first
    restoreNamedWindow(this, size);
  }
  createMenuBar();
  journalLine("show " + name + " " + journalEscape(url));
  webView = wxWebView::New(this, wxID_ANY, url, wxPoint(0, 0), GetClientSize(),
                           wxWebViewBackendDefault, wxBORDER_NONE);
  // Page scripts read the clipboard only where the bridge is.
  setScriptClipboardAccess(webView, isTrustedAddress(url));
  webViewSignals = std::make_unique<WebViewSignals>(webView, *this);
  webView->DragAcceptFiles(true);

  Bind(wxEVT_CLOSE_WINDOW, &WebFrame::OnClose, this);
  Bind(wxEVT_ACTIVATE, &WebFrame::OnActivate, this);
  webView->Bind(wxEVT_WEBVIEW_LOADED, &WebFrame::OnLoaded, this);
  webView->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &WebFrame::OnTitleChanged, this);
  webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &WebFrame::OnNavigating, this);
  webView->Bind(wxEVT_WEBVIEW_ERROR, &WebFrame::OnWebError, this);
  Bind(wxEVT_TIMER, &WebFrame::OnFocusTimer, this, focusTimer->GetId());
  Bind(wxEVT_DROP_FILES, &WebFrame::OnDropFiles, this);
  webView->Bind(wxEVT_DROP_FILES, &WebFrame::OnDropFiles, this);
  Bind(wxEVT_MENU, &WebFrame::OnNewWindow, this, IdNewWindow);
  Bind(wxEVT_MENU_OPEN, &WebFrame::OnMenuOpen, this);
  Show(true);
}

// The window's one menu stands in for the system menu of the window's title bar.
void WebFrame::createMenuBar() {
  systemMenu = new wxMenu;
  buildAppMenu(systemMenu, true);
  disarmAccelerators(systemMenu);
  auto* menuBar = new wxMenuBar;
  menuBar->Append(systemMenu, _("&Window"));
  SetMenuBar(menuBar);
}

wxString WebFrame::pageUrl() const { return webView->GetCurrentURL(); }

void WebFrame::loadUrl(const wxString& url) {
  journalLine("show " + GetName() + " " + journalEscape(url));
  webView->LoadURL(url);
}

void WebFrame::scheduleFocus() {
  focusPending = true;
  focusTimer->StartOnce(focusDelayMs);
}

void WebFrame::OnServerState(ServerState state) {
  if (state != ServerStopped && state != ServerFailed) return;
  destroyWhenFree();
}

void WebFrame::OnClose(wxCloseEvent&) { destroyWhenFree(); }

void WebFrame::destroyWhenFree() {
  if (runningCalls > 0) {
    destroyPending = true;
    return;
  }
  Show(false);
  Destroy();
}

void WebFrame::showError(const wxString& text) {
  dialogs().messageBox(this, text, appDisplayName(), wxOK | wxICON_EXCLAMATION | wxCENTRE);
}

void WebFrame::OnActivate(wxActivateEvent& event) {
  if (event.GetActive() && !IsIconized() && !focusPending) scheduleFocus();
}

void WebFrame::OnLoaded(wxWebViewEvent& event) {
  journalLine("loaded " + journalEscape(event.GetURL()));
  if (IsActive() && !focusPending) scheduleFocus();
}

void WebFrame::OnTitleChanged(wxWebViewEvent& event) {
  SetTitle(titleForPage(event.GetString(), frameTitle));
}

// The bridge: a "brevlan://" navigation never takes place; it runs a command for a page the
// program trusts, and is refused for any other page.
void WebFrame::OnNavigating(wxWebViewEvent& event) {
  const wxString url = event.GetURL();
  if (!isBridgeUrl(url)) return;
  event.Veto();
  const wxString page = pageUrl();
  if (!isTrustedAddress(page)) {
    refuseBridgeCall(url, page);
    return;
  }
  runBridgeCallHere(url);
}

void WebFrame::runBridgeCallHere(const wxString& url) {
  ++runningCalls;
  WindowBridgePort port(*this);
  runBridgeCall(url, this, port);
  --runningCalls;
  if (destroyPending && runningCalls == 0) {
    destroyWhenFree();
    return;
  }
  if (!destroyPending) signalBridgeReturn();
}

// WebKit does not say which frame starts a navigation; while the page holds a frame of another
// origin, any call may come from it and every call is refused.
bool WebFrame::bridgeCallAllowed(const wxString& url) {
  if (foreignFrame.empty()) return true;
  refuseBridgeCall(url, foreignFrame);
  return false;
}

void WebFrame::subFrameLoaded(const wxString& url) {
  if (isEmptyFrame(url)) return;
  if (foreignFrame.empty() && !isTrustedAddress(url)) foreignFrame = url;
}

void WebFrame::refuseBridgeCall(const wxString& url, const wxString& source) {
  wxLogMessage("Bridge call %s refused for page %s", url, source);
  journalLine("refused " + journalEscape(url) + "\t" + journalEscape(source));
}

// Only a trusted page may read the clipboard, which carries other programs' text and the bridge's
// traffic. A document's first scripts may run before its commit is reported, so access follows the
// start of each load: off before any other document loads in any frame, on when the main frame
// starts to load a trusted page, and set once more for the page that commits. The main frame's
// load start does not name its address yet; the navigation decided just before it does.
void WebFrame::navigationStarting(const wxString& url) {
  if (isEmptyFrame(url)) return;
  lastNavigation = url;
  if (!isTrustedAddress(url)) setScriptClipboardAccess(webView, false);
}

void WebFrame::pageLoading() {
  setScriptClipboardAccess(webView, isTrustedAddress(lastNavigation));
}

void WebFrame::pageCommitted(const wxString& url) {
  foreignFrame.clear();
  setScriptClipboardAccess(webView, isTrustedAddress(url));
}

// A page never gets a window of the program's own: a web address opens in the desktop's browser,
// anything else is refused.
void WebFrame::newWindowRequested(const wxString& url) {
  if (isWebAddress(url)) {
    openInDefaultBrowser(url);
    return;
  }
  wxLogMessage("New window for %s refused", url);
  journalLine("refused window " + journalEscape(url));
}

void WebFrame::signalBridgeReturn() {
  auto* native = static_cast<WebKitWebView*>(webView->GetNativeBackend());
  if (native == nullptr) return;
  static const char script[] = "window.dispatchEvent(new Event('brevlanreturn'));";
  webkit_web_view_evaluate_javascript(native, script, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void WebFrame::OnWebError(wxWebViewEvent& event) {
  wxLogMessage("WebView Error: %s", event.GetString());
}

void WebFrame::OnFocusTimer(wxTimerEvent&) {
  setFocus(webView);
  focusPending = false;
}

void WebFrame::OnDropFiles(wxDropFilesEvent& event) {
  if (event.GetNumberOfFiles() > 0) droppedFile = event.GetFiles()[0];
}

void WebFrame::OnNewWindow(wxCommandEvent&) {
  const wxSize size = GetSize();
  new WebFrame(wxFrameNameStr, _("Loading"), pageUrl(), size.GetWidth(), size.GetHeight());
}

void WebFrame::OnMenuOpen(wxMenuEvent&) {
  refreshAppMenu(systemMenu);
  disarmAccelerators(systemMenu);
}

wxString titleForPage(const wxString& pageTitle, const wxString& frameTitle) {
  wxString title = pageTitle;
  title.Trim(true).Trim(false);
  if (title.empty() || title.StartsWith("http://") || title.EndsWith(".html")) return frameTitle;
  return title;
}

// wxGTK turns the text after a tab in a menu label into a live shortcut; with spaces in its place
// the label still shows the keys.
void disarmAccelerators(wxMenu* menu) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->GetSubMenu() != nullptr) disarmAccelerators(item->GetSubMenu());
    const wxString label = item->GetItemLabel();
    if (label.Find('\t') == wxNOT_FOUND) continue;
    wxString shown = label;
    shown.Replace("\t", "    ");
    item->SetItemLabel(shown);
  }
}

}  // namespace brevlan
